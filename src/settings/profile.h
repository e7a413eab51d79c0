#pragma once

#include <QString>

namespace drivoq::profile {

/// Reads one value of an initialisation file, with the behaviour of the Win32 profile reader and an
/// empty default. The file is GBK text, unless it starts with a byte-order mark (UTF-8, UTF-16 LE
/// or BE), which then decides its encoding.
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
/// Lines written are "key=value" with CR LF, in the file's encoding (GBK, or the encoding its
/// byte-order mark names; the mark is kept). A write that changes nothing leaves the file alone.
/// Otherwise the file is replaced in one step after the new text is on the disk (see
/// durablefile::replace); writes from several threads of the program are taken one at a time.
/// Returns false, leaving the file byte for byte as it was, when the file cannot be read or
/// written (read-only file or folder, missing folder, full disk, file-size limit), or when a name
/// or the value cannot be stored as one line of the file's encoding (line breaks, characters
/// outside GBK in a GBK file, a key containing "=" or starting with "[", a section containing "]"). Blanks
/// around the names are ignored.
bool writeString(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace drivoq::profile
