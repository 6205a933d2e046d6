#pragma once

/*  Raw sample files: headerless sequences of 32-bit little-endian IEEE floats, sample i at byte
    4 * i, no magic, channel count or rate (the caller knows the layout). Trailing bytes that do
    not fill a sample are ignored.

    Paths are narrow, zero-terminated and handed to the C runtime as they are. Positions are
    64-bit, so files beyond 2 GiB are addressed and measured correctly. Every failure (empty path,
    open, seek or tell) is reported only by the result -1; a short write or read by a smaller
    count. Any thread; calls on different files are independent, writers to one file are not
    coordinated.
*/

/** Writes max (count, 0) samples in one block: appended to the file (created if missing) when
    `append` is set, otherwise into a new or truncated file. Returns the number of whole samples
    written, or -1. */
int sampleFileWrite (const float* samples, int count, const char* path, bool append);

/** Reads up to max (count, 0) samples from sample index `offset` on. Returns the number read
    (fewer at the end of the file, 0 beyond it), or -1 (including a negative offset). */
int sampleFileRead (float* samples, int count, const char* path, int offset);

/** The number of whole samples in the file, or -1 when it cannot be measured or the count
    exceeds the int range (files of 8 GiB and more). */
int sampleFileLength (const char* path);
