#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

// The PDF printer queue of the print tests (scripts/cups-setup makes it). scripts/test sets
// QAP_REQUIRE_PRINT_QUEUE, and there a missing queue fails the test; a test program run by hand
// on a machine without the queue skips the test.
inline bool PrintQueueRequired()
{
    return !qEnvironmentVariableIsEmpty("QAP_REQUIRE_PRINT_QUEUE")
        && qgetenv("QAP_REQUIRE_PRINT_QUEUE") != "0";
}

// Ends the test (or its SetUp): a failure when the queue is required, else a skip.
#define QAP_SKIP_WITHOUT_PRINT_QUEUE(why)                                                           \
    do {                                                                                            \
        if (PrintQueueRequired())                                                                   \
            FAIL() << why;                                                                          \
        GTEST_SKIP() << why;                                                                        \
    } while (false)
