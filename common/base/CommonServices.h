#pragma once

// The start-up services of both programs, in their order: the zlib library loader, the
// configuration file and server settings, the compression workers. The log writer starts with
// the first line. StopCommonServices closes the wait window and stops and joins the workers and
// the log writer (after its last lines are written).
void StartCommonServices();
void StopCommonServices();
