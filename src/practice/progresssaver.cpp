#include "practice/progresssaver.h"

#include "settings/modulutil.h"

namespace drivoq {

ProgressSaver::ProgressSaver(QString settingsPath, Mode mode) : m_path(std::move(settingsPath)), m_mode(mode)
{}

ProgressSaver::~ProgressSaver()
{
    {
        const QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_work.wakeOne();
    }
    if (m_thread)
        m_thread->wait(); // the worker writes what is pending before it stops
}

void ProgressSaver::save(const QString& schedule)
{
    if (m_mode == Mode::OnCallingThread) {
        ModulUtil(m_path).SetSchedule(schedule);
        return;
    }
    const QMutexLocker lock(&m_mutex);
    m_pending = schedule;
    if (!m_thread) {
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->setObjectName(QStringLiteral("progress saver"));
        m_thread->start();
    }
    m_work.wakeOne();
}

void ProgressSaver::flush()
{
    QMutexLocker lock(&m_mutex);
    while (m_pending || m_writing)
        m_idle.wait(&m_mutex);
}

void ProgressSaver::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (!m_pending && !m_stop)
            m_work.wait(&m_mutex);
        if (!m_pending)
            return;
        const QString schedule = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        ModulUtil(m_path).SetSchedule(schedule);
        lock.relock();
        m_writing = false;
        m_idle.wakeAll();
    }
}

} // namespace drivoq
