#pragma once

#include <QRect>

class QPainter;
class QPicture;
class TQapBarcode;

// Draws a barcode into a rectangle of any painter: the bars rotated by the barcode's Angle
// (counter-clockwise), with the human-readable text in a band beside them when showText is
// set. The drawing is made in narrow-element units and stretched over the whole rectangle (no
// quiet zone). fillBand fills the text band with the barcode's Color first. With keepCopy and
// a copy given, the unstretched drawing is also recorded into it. Nothing is drawn for an
// empty rectangle or one that lies wholly left of or above the origin. Raises EBarcodeError
// when the text cannot be encoded.
void DrawBarcode(TQapBarcode &barcode, QPainter *canvas, const QRect &rect, bool showText, bool fillBand,
                 bool keepCopy = false, QPicture *copy = nullptr);
