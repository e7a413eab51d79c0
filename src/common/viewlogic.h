#pragma once

#include <QObject>

namespace drivoq {

/// The base of every window's logic. The logic owns a plain view struct (what the controls show)
/// and the named operations that change it; after a change it emits viewChanged() and the window
/// renders the whole struct in one slot. Windows read the view and never write into it: edits
/// reach the logic through its operations.
///
/// The signal fires once when an outermost operation ends, and also just before a message box
/// is shown, so the window is up to date while the box runs the event loop.
class ViewLogic : public QObject
{
    Q_OBJECT

public:
    explicit ViewLogic(QObject* parent = nullptr) : QObject(parent) {}

Q_SIGNALS:
    /// The view has changed; read it again.
    void viewChanged();

protected:
    /// Held by every public operation. Operations call one another; the change is announced once,
    /// when the outermost one returns.
    class Change
    {
    public:
        explicit Change(ViewLogic& logic) : m_logic(logic) { ++m_logic.m_depth; }
        ~Change()
        {
            if (--m_logic.m_depth == 0)
                Q_EMIT m_logic.viewChanged();
        }
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        ViewLogic& m_logic;
    };

    /// Announces the view as it is now: called before a message box is shown.
    void announce() { Q_EMIT viewChanged(); }

private:
    int m_depth = 0;
};

} // namespace drivoq
