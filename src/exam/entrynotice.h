#pragma once

namespace drivoq {

class ModulUtil;

/// Whether the entry notice is shown before an exam, and whether its choice can be stored.
struct EntryNotice
{
    bool show = false;
    bool writable = false;
};

/// Reads "ShowDialog" and writes the same value back to learn whether the settings file can be
/// written; an unwritable file shows the notice every time, without the choice.
EntryNotice DecideEntryNotice(const ModulUtil& settings);

} // namespace drivoq
