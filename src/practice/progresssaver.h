#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <memory>
#include <optional>

namespace drivoq {

/// Writes the practice position ("Schedule" of the settings file) on a worker thread, so that
/// stepping to the next question never waits for the disk.
///
/// Each save starts writing at once; while one write is under way, later saves wait and only the
/// newest of them is written next (each holds the whole list, so nothing in between is needed).
/// The file thus lags the screen by at most the one write in flight, as it would if the window
/// wrote the file itself. `flush()` and the destructor wait until the newest position is written.
/// A write that fails is not reported; the next save writes the whole list again.
class ProgressSaver
{
public:
    enum class Mode
    {
        WriteBehind,    ///< the worker thread writes
        OnCallingThread ///< save() writes before it returns (the way to compare with)
    };

    explicit ProgressSaver(QString settingsPath, Mode mode = Mode::WriteBehind);
    ~ProgressSaver();
    ProgressSaver(const ProgressSaver&) = delete;
    ProgressSaver& operator=(const ProgressSaver&) = delete;

    /// Queues the comma-separated list for writing and returns at once.
    void save(const QString& schedule);
    /// Returns once every list given to save() so far is written (or its write has failed).
    void flush();

private:
    void run();

    QString m_path;
    Mode m_mode;
    QMutex m_mutex;
    QWaitCondition m_work; ///< the worker waits here for a list or the stop
    QWaitCondition m_idle; ///< flush() waits here for the worker to finish
    std::optional<QString> m_pending;
    bool m_writing = false;
    bool m_stop = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace drivoq
