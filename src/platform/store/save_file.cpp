#include "platform/store/save_file.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/save_db.h"
#include "platform/store/save_folder.h"
#include "platform/store/settings_store.h"

namespace engine {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string seconds(double s) {
    std::string t = std::to_string(s);
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

using Item = SettingsStore::Item;

}  // namespace

struct SaveFile::Impl {
    SettingsStore* store = nullptr;
    Engine* engine = nullptr;
    Options opt;
    std::string dir, path, tempDir;
    bool readOnly = false;
    std::atomic<bool> online{false};
    double lastHandOver = -1e300;

    // Shared between the game thread and the writer, under `mu`. The writer holds it only to
    // swap the inbox out, never while it touches the disk.
    std::mutex mu;
    std::condition_variable wake, done;
    bool inboxErase = false;
    std::vector<Item> inbox;
    std::uint64_t requested = 0, taken = 0;
    std::atomic<std::uint64_t> finished{0};
    bool retryNow = false, stop = false;
    // Log lines from the writer, written out on the game thread.
    std::vector<std::pair<int, std::string>> lines;
    std::atomic<bool> hasLines{false};

    // The writer's own: the whole store as last handed over, each row marked until committed.
    struct Row {
        Item item;
        bool dirty = false;
    };
    SaveDb db;
    SaveLock lock;
    std::unordered_map<std::string, Row> mirror;
    bool eraseUncommitted = false;
    double nextRetry = 0;
    bool warned = false;
    std::string offlineWhy;
    std::thread writer;

    enum class Connect { Online, Busy, Offline };

    void say(int level, std::string line) {
        std::lock_guard<std::mutex> l(mu);
        lines.emplace_back(level, std::move(line));
        hasLines = true;
    }

    void drainLines() {
        if (!hasLines.load()) return;
        std::vector<std::pair<int, std::string>> out;
        {
            std::lock_guard<std::mutex> l(mu);
            out.swap(lines);
            hasLines = false;
        }
        for (const auto& [level, line] : out) {
            if (level == 0) logInfo(line);
            else if (level == 1) logWarn(line);
            else logError(line);
        }
    }

    // Folder, lock, file. `created` tells whether the file held nothing of ours.
    Connect connect(bool& created) {
        created = false;
        std::string why;
        if (!makeSaveFolder(dir, &why)) {
            offlineWhy = why;
            return Connect::Offline;
        }
        if (!lock.held()) {
            switch (lock.take(path + ".lock", &why)) {
                case SaveLock::Result::Held: break;
                case SaveLock::Result::Busy: return Connect::Busy;
                case SaveLock::Result::Failed: offlineWhy = why; return Connect::Offline;
            }
        }
        SaveDb::Open r = db.open(path, &why);
        if (r == SaveDb::Open::Corrupt) {
            std::string moveWhy;
            const std::string kept = keepAside(path, &moveWhy);
            if (kept.empty()) {
                offlineWhy = "the file is damaged (" + why + ") and " + moveWhy;
                lock.release();
                return Connect::Offline;
            }
            say(2, "save: " + path + " is damaged (" + why + "); kept it as " + kept + " and started an empty save");
            r = db.open(path, &why);
        }
        if (r != SaveDb::Open::Ready && r != SaveDb::Open::Created) {
            offlineWhy = why;
            db.close();
            lock.release();
            return Connect::Offline;
        }
        created = r == SaveDb::Open::Created;
        return Connect::Online;
    }

    // Values of the file as it is; `mirror` learns them, since the file already holds them.
    bool loadFrom(SaveDb& from, std::vector<Item>& items, std::string* why) {
        std::vector<std::string> skipped;
        if (!from.load(items, skipped, why)) return false;
        for (const auto& s : skipped) say(1, "save: left out " + s + " in " + path);
        for (const Item& it : items) mirror[it.key] = Row{it, false};
        return true;
    }

    std::string offlineLine() const {
        return "save: cannot write " + path + " (" + offlineWhy + "); playing from memory, retrying every " +
               seconds(opt.retryInterval) + " s";
    }

    void absorb(bool erase, std::vector<Item>& batch) {
        if (erase) {
            mirror.clear();
            eraseUncommitted = true;
        }
        for (Item& it : batch) {
            Row& r = mirror[it.key];
            r.item = std::move(it);
            r.dirty = true;
        }
    }

    void goOffline(const std::string& why) {
        db.close();
        lock.release();
        online = false;
        offlineWhy = why;
        nextRetry = steadySeconds() + opt.retryInterval;
        if (!warned) say(1, offlineLine());
        warned = true;
    }

    void reconnect() {
        bool created = false;
        const Connect c = connect(created);
        if (c != Connect::Online) {
            nextRetry = steadySeconds() + opt.retryInterval;
            if (c == Connect::Busy) offlineWhy = "another instance of rowerek holds it";
            return;
        }
        // A file that held nothing of ours gets everything; otherwise it has all but the marked rows.
        if (created) {
            eraseUncommitted = true;
            for (auto& [k, r] : mirror) r.dirty = true;
        }
        online = true;
        warned = false;
        say(0, "save: " + path + " can be written again; saving the progress kept in memory");
    }

    void write() {
        std::vector<const Item*> rows;
        rows.reserve(mirror.size());
        for (const auto& [k, r] : mirror)
            if (r.dirty) rows.push_back(&r.item);
        if (rows.empty() && !eraseUncommitted) return;
        std::string why;
        if (!db.commit(eraseUncommitted, rows, &why)) {
            goOffline(why);
            return;
        }
        for (auto& [k, r] : mirror) r.dirty = false;
        eraseUncommitted = false;
    }

    void run() {
        std::unique_lock<std::mutex> l(mu);
        for (;;) {
            auto due = [&] { return stop || retryNow || requested != taken; };
            if (online) wake.wait(l, due);
            else wake.wait_for(l, std::chrono::duration<double>(std::max(0.0, nextRetry - steadySeconds())), due);
            const bool erase = inboxErase;
            std::vector<Item> batch;
            batch.swap(inbox);
            inboxErase = false;
            const std::uint64_t upto = requested;
            taken = upto;
            const bool force = retryNow;
            retryNow = false;
            const bool stopping = stop;
            l.unlock();

            absorb(erase, batch);
            if (!online && (force || steadySeconds() >= nextRetry)) reconnect();
            if (online) write();

            l.lock();
            finished = upto;
            done.notify_all();
            if (stopping && requested == taken) break;
        }
    }

    // Game thread: the store's changes into the inbox. Cheap, and never waits on the disk.
    // Returns the request number the writer reports back as finished.
    std::uint64_t handOver(bool retry) {
        SettingsStore::Changes c = store->takeChanges();
        std::uint64_t ticket;
        {
            std::lock_guard<std::mutex> l(mu);
            if (c.erasedAll) {
                inbox.clear();
                inboxErase = true;
            }
            if (inbox.empty()) inbox.swap(c.upserts);
            else
                for (Item& it : c.upserts) inbox.push_back(std::move(it));
            ticket = ++requested;
            if (retry) retryNow = true;
        }
        wake.notify_one();
        return ticket;
    }
};

SaveFile::SaveFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SaveFile::~SaveFile() {
    Impl& m = *m_impl;
    if (m.engine) m.engine->removeSystem(this);
    if (m.writer.joinable()) {
        flush(true);
        {
            std::lock_guard<std::mutex> l(m.mu);
            m.stop = true;
        }
        m.wake.notify_one();
        m.writer.join();
    }
    m.drainLines();
    m.db.close();
    m.lock.release();
    if (!m.tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m.tempDir, ec);
    }
}

std::unique_ptr<SaveFile> SaveFile::open(const Options& opt, SettingsStore& store) {
    auto impl = std::make_unique<Impl>();
    Impl& m = *impl;
    m.store = &store;
    m.opt = opt;
    if (opt.fresh) {
        m.tempDir = makeTempSaveFolder();
        if (m.tempDir.empty()) {
            // Nowhere to put even a throw-away save: play from memory alone.
            logWarn("save: cannot make a temporary folder for --fresh; playing from memory, nothing will be saved");
            return std::unique_ptr<SaveFile>(new SaveFile(std::move(impl)));
        }
        m.dir = m.tempDir;
    } else {
        m.dir = opt.dir.empty() ? defaultSaveDir() : opt.dir;
    }
    m.path = m.dir + "/" + kFileName;

    bool created = false;
    std::vector<Item> items;
    std::string why;
    switch (m.connect(created)) {
        case Impl::Connect::Online:
            if (!created && !m.loadFrom(m.db, items, &why)) {
                m.goOffline("cannot read it: " + why);
                break;
            }
            m.online = true;
            break;
        case Impl::Connect::Busy: {
            m.readOnly = true;
            SaveDb ro;
            std::string line = "save: " + m.path +
                               " is in use by another instance of rowerek; playing from a read-only copy, nothing "
                               "will be saved";
            if (!ro.openReadOnly(m.path, &why) || !m.loadFrom(ro, items, &why)) line += " (and the copy cannot be read: " + why + ")";
            m.say(1, line);
            break;
        }
        case Impl::Connect::Offline: {
            m.say(1, m.offlineLine());
            m.warned = true;
            m.nextRetry = steadySeconds() + opt.retryInterval;
            // A folder we cannot write may still hold a save we can read.
            std::error_code ec;
            SaveDb ro;
            if (std::filesystem::is_regular_file(m.path, ec) && ro.openReadOnly(m.path, &why) &&
                !m.loadFrom(ro, items, &why))
                items.clear();
            break;
        }
    }
    store.load(items);
    if (!m.readOnly) m.writer = std::thread([&m] { m.run(); });
    m.drainLines();
    return std::unique_ptr<SaveFile>(new SaveFile(std::move(impl)));
}

void SaveFile::attachTo(Engine& e) {
    if (m_impl->engine) m_impl->engine->removeSystem(this);
    m_impl->engine = &e;
    e.addSystem(this);
}

void SaveFile::pump(double now) {
    Impl& m = *m_impl;
    m.drainLines();
    if (!m.writer.joinable() || now - m.lastHandOver < m.opt.flushInterval) return;
    if (!m.store->hasChanges()) return;
    m.handOver(false);
    m.lastHandOver = now;
}

void SaveFile::flush(bool wait) {
    Impl& m = *m_impl;
    if (m.writer.joinable()) {
        if (wait) {
            // Also when nothing changed: earlier hand-overs may still be on their way, and an
            // unwritable save gets one more attempt.
            const std::uint64_t ticket = m.handOver(true);
            // A commit takes a fraction of a millisecond: watching for it beats a sleep and a wake-up.
            const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
            while (m.finished.load() < ticket && std::chrono::steady_clock::now() < spinUntil) std::this_thread::yield();
            std::unique_lock<std::mutex> l(m.mu);
            m.done.wait(l, [&] { return m.finished.load() >= ticket; });
        } else if (m.store->hasChanges()) {
            m.handOver(false);
        }
    }
    m.drainLines();
}

const std::string& SaveFile::path() const { return m_impl->path; }
bool SaveFile::readOnly() const { return m_impl->readOnly; }
bool SaveFile::inMemoryOnly() const { return !m_impl->readOnly && !m_impl->online.load(); }
void SaveFile::endFrame() { pump(steadySeconds()); }
void SaveFile::sceneLoaded() { flush(false); }

std::string defaultSaveDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/rowerek";
    const char* h = std::getenv("HOME");
    return std::string(h ? h : ".") + "/.local/share/rowerek";
}

}  // namespace engine
