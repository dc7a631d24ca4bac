#pragma once

#include <string>
#include <string_view>

#include "Zentrovia/monitor/SensorChannel.h"

// The history log: UTF-16 little-endian text without a byte-order mark and with CRLF line ends. A new or
// empty file starts with two heading lines; every record is one line whose values start under their
// channel's heading.

// Column (from the start of the line) at which the channel's heading and values start.
int LogColumnOf(SensorChannel channel);

// The two heading lines and one record line, each with its CRLF, as text before encoding.
std::u16string LogHeadingLines(std::string_view dateTime);
std::u16string LogRecordLine(std::string_view dateTime, const SampleRecord& record);

// Appends the record to the log at `path` (relative to the current directory), writing the headings first
// when the file is new or empty. The file is opened and closed within the call; a file that cannot be
// created or opened is skipped without a word. A record that cannot be written whole (a full disk) is taken
// back, so the file never holds half a character and later records stay readable.
void AppendLogRecord(const std::string& path, std::string_view dateTime, const SampleRecord& record);
