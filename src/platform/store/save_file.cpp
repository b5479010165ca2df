#include "platform/store/save_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_db.h"
#include "platform/store/save_folder.h"

namespace engine {

namespace {

double steadySeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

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
    // False while play runs without what the file holds: it could not be read at the start and
    // has not been read and merged since.
    std::atomic<bool> fileRead{true};
    double lastHandOver = -1e300;
    std::string noticeShown;

    // Shared between the game thread and the writer, under `mu`. The writer holds it only to
    // swap the inbox out, never while it touches the disk.
    std::mutex mu;
    std::condition_variable wake, done;
    bool inboxErase = false;
    bool inboxMerged = false;  // the inbox is the whole store, merged with the file's rows
    std::vector<Item> inbox;
    std::uint64_t requested = 0, taken = 0;
    std::atomic<std::uint64_t> finished{0};
    bool retryNow = false, stop = false;
    // Log lines from the writer, written out on the game thread.
    std::vector<std::pair<int, std::string>> lines;
    std::atomic<bool> hasLines{false};
    // The file's rows, read by the writer on its way back online, for the game thread to merge
    // (with what the writer knew the file held) before anything is written.
    std::atomic<bool> baseReady{false};
    std::vector<Item> postedBase;
    std::unordered_map<std::string, Item> postedKnown;

    // The writer's own: the whole store as last handed over, each row marked until committed,
    // and what the file holds as far as the writer knows (read or committed by it).
    struct Row {
        Item item;
        bool dirty = false;
    };
    SaveDb db;
    SaveLock lock;
    std::unordered_map<std::string, Row> mirror;
    std::unordered_map<std::string, Item> known;
    std::vector<Item> base;  // the rows posted for merging, kept until the merged store comes back
    bool eraseUncommitted = false;
    bool awaitingMerge = false;
    double nextRetry = 0;
    double nextLook = 0;  // when an idle writer next checks that the file is still there
    bool warned = false;
    std::string offlineWhy;
    std::thread writer;
    bool inlineWriter = false;  // the writer's rounds run on the game thread (serveHere)

    enum class Connect { Online, Busy, Offline };
    // Start-up gives a file locked by another program this long before reading a copy of it.
    static constexpr int kStartBusyMs = 100;

    void say(int level, std::string line) {
        std::lock_guard<std::mutex> l(mu);
        lines.emplace_back(level, std::move(line));
        hasLines = true;
    }

    // Game thread: log lines of the writer, and the notice that tells the player the save is
    // not being written.
    void drainLines() {
        if (hasLines.load()) {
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
        // In the player's language; a save not attached to an engine says it by key.
        auto say = [this](const char* key) { return engine ? engine->strings().text(key) : std::string(key); };
        std::string notice;
        if (readOnly) notice = say("save.read_only");
        else if (!fileRead.load()) notice = say("save.unreadable");
        else if (!online.load()) notice = say("save.offline");
        if (notice != noticeShown) {
            setNotice("save", notice);
            noticeShown = std::move(notice);
        }
    }

    static bool sameItem(const Item& a, const Item& b) {
        return a.key == b.key && a.type == b.type && (a.type == SettingsStore::Type::Int ? a.i == b.i : a.f == b.f);
    }

    // Folder, lock, file. `created` tells whether the file held nothing of ours.
    Connect connect(bool& created, int busyMs) {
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
        // A link in the save's place would have SQLite make or write a file outside the folder:
        // it goes aside like a damaged file.
        std::error_code ec;
        if (std::filesystem::is_symlink(path, ec)) {
            std::string moveWhy;
            const std::string kept = keepAside(path, &moveWhy);
            if (kept.empty()) {
                offlineWhy = "a link is in the file's place and " + moveWhy;
                lock.release();
                return Connect::Offline;
            }
            say(2, "save: " + path + " is a link, not a save; kept it as " + kept + " and started an empty save");
        }
        SaveDb::Open r = db.open(path, &why, busyMs);
        if (r == SaveDb::Open::Corrupt) {
            std::string moveWhy;
            const std::string kept = keepAside(path, &moveWhy);
            if (kept.empty()) {
                offlineWhy = "the file is damaged (" + why + ") and " + moveWhy;
                lock.release();
                return Connect::Offline;
            }
            say(2, "save: " + path + " is damaged (" + why + "); kept it as " + kept + " and started an empty save");
            r = db.open(path, &why, busyMs);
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

    // Values of the file as it is; `mirror` and `known` learn them, since the file holds them.
    bool loadFrom(SaveDb& from, std::vector<Item>& items, std::string* why) {
        std::vector<std::string> skipped;
        items.clear();
        if (!from.load(items, skipped, why)) {
            items.clear();
            return false;
        }
        for (const auto& s : skipped) say(1, "save: left out " + s + " in " + path);
        for (const Item& it : items) {
            mirror[it.key] = Row{it, false};
            known[it.key] = it;
        }
        return true;
    }

    // Reads a save that cannot be opened for writing: as SQLite reads it, else the file alone
    // when it has no log to go with it, else a private copy of the file and its log (a file
    // locked by another program can still be copied). Leaves the file as it is.
    bool readWithoutWriting(std::vector<Item>& items, std::string* why) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            if (why) *why = ec ? ec.message() : "there is no file";
            return false;
        }
        {
            SaveDb ro;
            if (ro.openReadOnly(path, why, SaveDb::Read::Shared, kStartBusyMs) && loadFrom(ro, items, why)) return true;
        }
        const std::string wal = path + "-wal";
        if (!std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0) {
            SaveDb ro;
            if (ro.openReadOnly(path, why, SaveDb::Read::Immutable, kStartBusyMs) && loadFrom(ro, items, why)) return true;
        }
        const std::string tmp = makeTempSaveFolder();
        if (tmp.empty()) return false;
        bool ok = false;
        const std::string copy = tmp + "/" + kFileName;
        std::filesystem::copy_file(path, copy, ec);
        if (!ec && std::filesystem::exists(wal)) std::filesystem::copy_file(wal, copy + "-wal", ec);
        if (!ec) {
            SaveDb ro;
            ok = ro.openReadOnly(copy, why, SaveDb::Read::Private, kStartBusyMs) && loadFrom(ro, items, why);
        } else if (why) {
            *why = "cannot copy it: " + ec.message();
        }
        std::filesystem::remove_all(tmp, ec);
        return ok;
    }

    std::string offlineLine() const {
        return "save: cannot write " + path + " (" + offlineWhy + "); playing from memory, retrying every " + seconds(opt.retryInterval) +
               " s";
    }

    void absorb(bool erase, bool merged, std::vector<Item>& batch) {
        if (erase || merged) mirror.clear();
        if (erase) eraseUncommitted = true;
        if (merged && awaitingMerge) {
            // The store now holds the file's values with the run's changes on top: all of it
            // goes to the file.
            known.clear();
            for (Item& it : base) known[it.key] = std::move(it);
            base.clear();
            awaitingMerge = false;
            online = true;
            fileRead = true;
            warned = false;
            say(0, "save: " + path + " can be written again; this run's progress went on top of what it holds");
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
        const Connect c = connect(created, kStartBusyMs);
        if (c != Connect::Online) {
            nextRetry = steadySeconds() + opt.retryInterval;
            if (c == Connect::Busy) offlineWhy = "another instance of rowerek holds it";
            if (!warned) say(1, offlineLine());
            warned = true;
            return;
        }
        // A file that holds nothing of ours gets everything.
        if (created || eraseUncommitted) {
            eraseUncommitted = true;
            for (auto& [k, r] : mirror) r.dirty = true;
            known.clear();
            online = true;
            fileRead = true;
            warned = false;
            say(0, "save: " + path + " can be written again; saving the progress kept in memory");
            return;
        }
        // Otherwise the file comes first: what it holds now may not be what it held when the
        // writer last saw it (or it was never read).
        std::vector<Item> rows;
        std::vector<std::string> skipped;
        std::string why;
        if (!db.load(rows, skipped, &why)) {
            goOffline("cannot read it: " + why);
            return;
        }
        for (const auto& s : skipped) say(1, "save: left out " + s + " in " + path);
        bool same = rows.size() == known.size();
        for (size_t i = 0; same && i < rows.size(); ++i) {
            auto it = known.find(rows[i].key);
            same = it != known.end() && sameItem(it->second, rows[i]);
        }
        if (same) {
            online = true;
            fileRead = true;
            warned = false;
            say(0, "save: " + path + " can be written again; saving the progress kept in memory");
            return;
        }
        // Nothing is written until the game thread has put the run's changes on top of these rows.
        base = rows;
        awaitingMerge = true;
        {
            std::lock_guard<std::mutex> l(mu);
            postedBase = std::move(rows);
            postedKnown = known;
        }
        baseReady = true;
    }

    // The file went away under the connection (its folder removed or replaced): everything
    // goes into a new one.
    void fileLost() {
        say(1, "save: " + path + " is gone; writing the whole save again");
        db.close();
        lock.release();
        online = false;
        warned = true;
        known.clear();
        eraseUncommitted = true;
        for (auto& [k, r] : mirror) r.dirty = true;
        reconnect();
    }

    void write() {
        if (!db.stillAt(path)) {
            fileLost();
            if (!online) return;
        }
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
        if (eraseUncommitted) known.clear();
        for (auto& [k, r] : mirror)
            if (r.dirty) {
                known[k] = r.item;
                r.dirty = false;
            }
        eraseUncommitted = false;
    }

    void run() {
        std::unique_lock<std::mutex> l(mu);
        for (;;) {
            auto due = [&] { return stop || retryNow || requested != taken; };
            // Offline: wake for the next attempt. Online and idle: look now and then whether
            // the file is still there, so a removed folder is written again without a change.
            const double until = online ? nextLook : nextRetry;
            if (!awaitingMerge) wake.wait_for(l, std::chrono::duration<double>(std::max(0.0, until - steadySeconds())), due);
            else wake.wait(l, due);
            if (!serve(l)) break;
        }
    }

    // Without a writer thread the game thread does the writer's rounds itself, between frames:
    // one when something was handed over or an attempt or a look is due.
    void serveHere() {
        std::unique_lock<std::mutex> l(mu);
        const double until = online ? nextLook : nextRetry;
        if (stop || retryNow || requested != taken || (!awaitingMerge && steadySeconds() >= until)) serve(l);
    }

    // One round of the writer: what was handed over, a reconnect when due, a commit. Called and
    // left with `l` held; false once the writer is asked to stop and has nothing left.
    bool serve(std::unique_lock<std::mutex>& l) {
        const bool erase = inboxErase;
        const bool merged = inboxMerged;
        std::vector<Item> batch;
        batch.swap(inbox);
        inboxErase = inboxMerged = false;
        const std::uint64_t upto = requested;
        taken = upto;
        const bool force = retryNow;
        retryNow = false;
        const bool stopping = stop;
        l.unlock();

        absorb(erase, merged, batch);
        if (!online && !awaitingMerge && (force || steadySeconds() >= nextRetry)) reconnect();
        if (online) write();
        nextLook = steadySeconds() + opt.retryInterval;

        l.lock();
        finished = upto;
        done.notify_all();
        return !(stopping && requested == taken);
    }

    bool writing() const { return writer.joinable() || inlineWriter; }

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

    // Game thread: the file's rows, read by the writer, with this run's changes on top. A key
    // the run left as the writer knew it takes the file's value; a key the file still holds as
    // the writer knew it keeps the run's; a key changed on both sides follows its merge rule.
    // Then the whole store goes to the writer. Returns the ticket of that hand-over, 0 if none.
    std::uint64_t mergeBase() {
        if (!baseReady.load()) return 0;
        std::vector<Item> rows;
        std::unordered_map<std::string, Item> was;
        {
            std::lock_guard<std::mutex> l(mu);
            rows.swap(postedBase);
            was.swap(postedKnown);
            baseReady = false;
        }
        SettingsStore& s = *store;
        auto value = [](const Item* it) -> double {
            if (!it) return 0;
            return it->type == SettingsStore::Type::Int ? static_cast<double>(it->i) : static_cast<double>(it->f);
        };
        // An absent key reads as 0, so it is the same as a 0 of either type.
        auto same = [&](const Item* a, const Item* b) {
            if (a && b) return sameItem(*a, *b);
            return value(a) == value(b);
        };
        std::unordered_map<std::string, Item> now;
        for (Item& it : s.items()) now[it.key] = std::move(it);
        std::unordered_map<std::string, const Item*> file;
        for (const Item& it : rows) file[it.key] = &it;
        std::vector<std::string> keys;
        keys.reserve(now.size() + file.size());
        for (const auto& [k, v] : now) keys.push_back(k);
        for (const auto& [k, v] : file)
            if (!now.count(k)) keys.push_back(k);
        for (const std::string& k : keys) {
            auto find = [&](auto& m) -> const Item* {
                auto it = m.find(k);
                if (it == m.end()) return nullptr;
                if constexpr (std::is_pointer_v<typename std::decay_t<decltype(m)>::mapped_type>) return it->second;
                else return &it->second;
            };
            const Item* f = find(file);
            const Item* w = find(was);
            const Item* c = find(now);
            const Item* result = nullptr;
            Item computed;
            if (same(c, w)) result = f;       // the run did not touch it
            else if (same(f, w)) result = c;  // only the run changed it
            else {
                const SettingsStore::Merge rule = opt.merge ? opt.merge(k) : SettingsStore::Merge::Replace;
                const SettingsStore::Type type = c ? c->type : f ? f->type : SettingsStore::Type::Int;
                double v = value(c);
                if (rule == SettingsStore::Merge::Add) v = value(f) + value(c) - value(w);
                else if (rule == SettingsStore::Merge::Higher) v = std::max(value(f), value(c));
                computed = Item{k, type, 0, 0};
                if (type == SettingsStore::Type::Int) computed.i = static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
                else computed.f = static_cast<float>(v);
                result = &computed;
            }
            if (!result) continue;  // the file lost a key the run never touched: keep ours
            if (result->type == SettingsStore::Type::Int) s.setInt(k, result->i);
            else s.setFloat(k, result->f);
        }
        // The whole store, as merged, replaces whatever the writer was handed before.
        SettingsStore::Changes c = s.takeChanges();
        std::vector<Item> all = s.items();
        std::uint64_t ticket;
        {
            std::lock_guard<std::mutex> l(mu);
            inbox.swap(all);
            inboxErase = c.erasedAll;
            inboxMerged = true;
            ticket = ++requested;
        }
        wake.notify_one();
        return ticket;
    }
};

SaveFile::SaveFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SaveFile::~SaveFile() {
    Impl& m = *m_impl;
    if (m.engine) m.engine->removeSystem(this);
    if (m.inlineWriter) flush(true);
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
    setNotice("save", "");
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
    switch (m.connect(created, Impl::kStartBusyMs)) {
        case Impl::Connect::Online:
            if (!created && !m.loadFrom(m.db, items, &why)) {
                m.goOffline("cannot read it: " + why);
                m.fileRead = false;
                break;
            }
            m.online = true;
            break;
        case Impl::Connect::Busy: {
            m.readOnly = true;
            std::string line = "save: " + m.path +
                               " is in use by another instance of rowerek; playing from a read-only copy, nothing "
                               "will be saved";
            if (!m.readWithoutWriting(items, &why)) line += " (and the copy cannot be read: " + why + ")";
            m.say(1, line);
            break;
        }
        case Impl::Connect::Offline: {
            m.say(1, m.offlineLine());
            m.warned = true;
            m.nextRetry = steadySeconds() + opt.retryInterval;
            // A folder we cannot write may still hold a save we can read; one we cannot read
            // stays as it is until it can be read.
            if (!m.readWithoutWriting(items, &why)) {
                std::error_code ec;
                const bool none = !std::filesystem::exists(m.path, ec) && !ec;
                if (!none) {
                    m.fileRead = false;
                    m.say(1, "save: cannot read " + m.path + " (" + why +
                                 "); playing from an empty start, the save is kept and this run's progress goes on "
                                 "top of it once it can be read");
                }
            }
            break;
        }
    }
    store.load(items);
    if (!m.readOnly) {
        if (opt.writerThread) m.writer = std::thread([&m] { m.run(); });
        else m.inlineWriter = true;
    }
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
    if (m.mergeBase()) m.lastHandOver = now;
    if (m.writing() && now - m.lastHandOver >= m.opt.flushInterval && m.store->hasChanges()) {
        m.handOver(false);
        m.lastHandOver = now;
    }
    if (m.inlineWriter) {
        m.serveHere();
        m.drainLines();
    }
}

void SaveFile::flush(bool wait) {
    Impl& m = *m_impl;
    if (m.writing()) {
        if (wait) {
            // Also when nothing changed: earlier hand-overs may still be on their way, and an
            // unwritable save gets one more attempt.
            std::uint64_t ticket = m.handOver(true);
            // The attempt may find the file readable again: then its rows are merged first and
            // the merged store is what gets written.
            for (int round = 0; round < 3 && ticket; ++round) {
                if (m.inlineWriter) {
                    m.serveHere();
                    ticket = m.mergeBase();
                    continue;
                }
                // A commit takes a fraction of a millisecond: watching for it beats a sleep and a wake-up.
                const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
                while (m.finished.load() < ticket && std::chrono::steady_clock::now() < spinUntil) std::this_thread::yield();
                {
                    std::unique_lock<std::mutex> l(m.mu);
                    m.done.wait(l, [&] { return m.finished.load() >= ticket; });
                }
                ticket = m.mergeBase();
            }
        } else if (m.store->hasChanges()) {
            m.handOver(false);
            if (m.inlineWriter) m.serveHere();
        }
    }
    m.drainLines();
}

const std::string& SaveFile::path() const { return m_impl->path; }
bool SaveFile::readOnly() const { return m_impl->readOnly; }
bool SaveFile::inMemoryOnly() const { return !m_impl->readOnly && !m_impl->online.load(); }
bool SaveFile::unread() const { return !m_impl->fileRead.load(); }
void SaveFile::endFrame() { pump(steadySeconds()); }
void SaveFile::sceneLoaded() { flush(false); }

std::string defaultSaveDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/rowerek";
    const char* h = std::getenv("HOME");
    return std::string(h ? h : ".") + "/.local/share/rowerek";
}

}  // namespace engine
