#pragma once

#include <QString>

namespace drivoq::profile {

/// Reads one value of an initialisation file (GBK text), with the behaviour of the Win32 profile
/// reader and an empty default:
/// - section and key names match without regard to letter case; blanks (tab, line-feed, vertical
///   tab, form-feed, carriage return, 0x1A, space) around names and values are ignored; lines may
///   end in CR LF, LF or CR;
/// - only the first section of that name is searched, and the first line of the key decides; a
///   line without "=" has no value; ";" has no special meaning inside a value;
/// - a value enclosed in a matching pair of double or single quotes loses the two quotes, before
///   the length limit applies (so "12345" in quotes fits a 6-byte buffer);
/// - at most bufferSize - 1 bytes of the value's GBK form are delivered; a double-byte character
///   that does not fit whole is left out with everything after it (never half a character);
/// - a missing file, section, key or value, or a file that cannot be read, gives the empty text.
QString readString(const QString& path, const QString& section, const QString& key, int bufferSize);

/// Writes one value into an initialisation file, with the behaviour of the Win32 profile writer:
/// the file and the section are created when missing; the first line of the key in the first
/// section of that name gets the new value (the key keeps its spelling); otherwise the key is
/// added after the section's last non-blank line. Every other line stays byte for byte as it was.
/// Lines written are "key=value" in GBK with CR LF. The file is replaced atomically.
/// Returns false, leaving the file as it was, when the file cannot be read or written (read-only
/// file or folder, missing folder), or when a name or the value cannot be stored as one line of
/// GBK text (line breaks, characters outside GBK, a key containing "=", a section containing "]").
bool writeString(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace drivoq::profile
