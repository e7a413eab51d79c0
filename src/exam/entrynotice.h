#pragma once

#include "common/viewlogic.h"
#include "settings/modulutil.h"

#include <QString>

namespace drivoq {

/// Whether the entry notice is shown before an exam, and whether its choice can be stored.
struct EntryNotice
{
    bool show = false;
    bool writable = false;
};

/// Reads "ShowDialog" and writes the same value back to learn whether the settings file can be
/// written; an unwritable file shows the notice every time, without the choice.
EntryNotice DecideEntryNotice(const ModulUtil& settings);

/// What the entry notice shows.
struct EntryNoticeView
{
    QString text;              ///< LabelShow: the notice, "#" marks already turned into line breaks
    bool showEveryTime = true; ///< CheckShow ticked
    bool choiceVisible = true; ///< CheckShow shown: false when the settings file cannot be written
};

/// The entry notice's logic: decides whether the notice is due, keeps the show-every-time choice
/// while the notice is open and stores it once when the notice closes.
class EntryNoticeLogic : public ViewLogic
{
    Q_OBJECT

public:
    explicit EntryNoticeLogic(ModulUtil settings, QObject* parent = nullptr);

    const EntryNoticeView& view() const noexcept { return m_view; }

    /// Decides whether the notice is shown; when it is, fills the view (the choice ticked, the
    /// choice box shown only when it can be stored) and returns true.
    bool Open();
    /// The user ticked or unticked the choice.
    void SetShowEveryTime(bool ticked);
    /// The notice closes, however that happens: the choice is stored, once.
    void Close();

private:
    ModulUtil m_settings;
    EntryNoticeView m_view;
    bool m_stored = false;
};

} // namespace drivoq
