/*
 * Checks in the background whether the list's documents are where their records say, and offers
 * commands to show the missing ones or link moved files again. A timer drives it: Poll takes the
 * probe's answers, settles the rows they belong to, then feeds new questions, while the probe's
 * threads test the files. Caller and threads meet only in the probe's State, under its mutex. The
 * states kept per row belong to the polling side, and ListChanged must hear of changes to the list
 * so that rows and open tickets stay matched. Both commands poll once and then work from the
 * marked rows.
 */
#include "app/missing_documents.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "core/cp1251.h"
#include "app/edit_history.h"
#include "app/umainfrm.h"
#include "core/doc_path.h"
#include "dialogs/missingfrm.h"

namespace tavrix {

using Clock = std::chrono::steady_clock;

// Gives an empty text for a state other than Missing and NoAnswer, so a present or unchecked
// document has no note.
std::string MissingNote(DocumentState state, const std::string& fullPath) {
  switch (state) {
    case DocumentState::Missing:
      return "Файл не найден: " + fullPath;
    case DocumentState::NoAnswer:
      return "Сетевая папка не отвечает: " + fullPath;
    default:
      return {};
  }
}

// The key under which questions are grouped, so that one dead server cannot hold up the rest.
// "\\Srv\Docs\a.txt" gives "\\srv\docs": the first pass stops after the server name, the second
// after the folder shared on it. "C:\a.txt" gives "c:", so drive paths are grouped and limited
// too. Other paths give an empty key and count as local.
std::string ServerOf(std::string_view path) {
  const auto sep = [](char c) { return c == '\\' || c == '/'; };
  // A drive letter may name a network folder as well (a mapped drive).
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    return ToLowerCp1251(path.substr(0, 2));
  if (path.size() < 3 || !sep(path[0]) || !sep(path[1]) || sep(path[2])) return {};
  size_t end = 2;
  for (int part = 0; part < 2; ++part) {
    while (end < path.size() && !sep(path[end])) ++end;
    // Steps over the separator between the two names; without it the second pass would stop where
    // the first did and the key would be the server alone.
    if (part == 0 && end < path.size()) ++end;
  }
  return ToLowerCp1251(path.substr(0, end));
}

// --- The probe ---------------------------------------------------------------------

struct ExistenceProbe::State {
  // Held by shared_ptr from the probe and from each thread, so a thread that is stuck in a file
  // call can outlive the probe. The member functions expect the caller to hold `m`.
  State(platform::Files& f, Limits l) : files(f), limits(l) {}
  struct Question {
    uint32_t ticket;
    std::string path;
    std::string share;  // empty: a local path
  };
  // The questions of one key. Begin and End keep `outstanding` equal to the size of `under`. Once
  // `silent` is set it stays set, even if a late answer arrives, until ForgetSilentShares clears
  // it.
  struct Share {
    std::deque<Question> waiting;
    int outstanding = 0;
    bool silent = false;
    std::map<uint32_t, Clock::time_point> under;  // the questions under way, since when
  };

  platform::Files& files;
  const Limits limits;
  // Guards the queues, answers and counters below. It is released around Files::Exists, which may
  // block for a long time on a network path.
  std::mutex m;
  std::condition_variable work, quiet;
  std::deque<Question> local;
  std::map<std::string, Share> shares;
  std::set<uint32_t> answeredEarly;  // stuck questions already answered NoAnswer
  std::vector<Answer> answers;
  // `threads` counts the running threads, stuck ones included; `idle` those waiting for work;
  // `most` is the highest number of questions one share has had under way at once.
  int threads = 0, idle = 0, most = 0;
  bool stop = false;

  // A thread has one question at a time, so the questions outstanding on silent shares equal the
  // number of threads held up there.
  int Stuck() const {
    int n = 0;
    for (const auto& [name, s] : shares)
      if (s.silent) n += s.outstanding;
    return n;
  }

  // A share whose oldest question is older than the timeout stops being asked.
  void FindSilentShares(Clock::time_point now) {
    for (auto& [name, s] : shares) {
      bool late = false;
      for (const auto& [ticket, since] : s.under) late = late || now - since >= limits.timeout;
      if (!late) continue;
      s.silent = true;
      // A share with a stuck question is found late again at each later call; the set lets each
      // ticket be answered NoAnswer once only. The questions stay in `under`, since their threads
      // are still busy with them.
      for (const auto& [ticket, since] : s.under)
        if (answeredEarly.insert(ticket).second) answers.push_back({ticket, DocumentState::NoAnswer});
      // Questions not yet begun are answered as well and dropped, so no further thread gets caught
      // on this share.
      for (const Question& q : s.waiting) answers.push_back({q.ticket, DocumentState::NoAnswer});
      s.waiting.clear();
    }
  }

  // Takes a question that may be asked now.
  bool Next(Question& q) {
    // Local paths go first. After them the shares are tried in key order, passing over those that
    // are silent or already have `perServer` questions under way.
    if (!local.empty()) {
      q = std::move(local.front());
      local.pop_front();
      return true;
    }
    for (auto& [name, s] : shares) {
      if (s.silent || s.waiting.empty() || s.outstanding >= limits.perServer) continue;
      q = std::move(s.waiting.front());
      s.waiting.pop_front();
      return true;
    }
    return false;
  }

  // The same conditions as in Next, without taking the question. The two must be changed together,
  // or Grow would start threads that find nothing to do, or start none when there is work.
  bool Runnable() const {
    if (!local.empty()) return true;
    for (const auto& [name, s] : shares)
      if (!s.silent && !s.waiting.empty() && s.outstanding < limits.perServer) return true;
    return false;
  }

  // Called in the same locked stretch as Next, so that no other thread can exceed the share's
  // limit in between. Local questions are not counted and have no timeout.
  void Begin(const Question& q) {
    if (q.share.empty()) return;
    Share& s = shares[q.share];
    ++s.outstanding;
    s.under[q.ticket] = Clock::now();
    most = std::max(most, s.outstanding);
  }

  void End(const Question& q, bool exists) {
    if (!q.share.empty()) {
      Share& s = shares[q.share];
      --s.outstanding;
      s.under.erase(q.ticket);
    }
    // The real answer is discarded here because the asker has already been given NoAnswer for this
    // ticket; a second answer would find no owner. Erasing the entry also keeps the set from
    // growing.
    if (answeredEarly.erase(q.ticket)) return;  // answered when its share fell silent
    answers.push_back({q.ticket, exists ? DocumentState::Present : DocumentState::Missing});
  }

  // A thread more when a question could be asked and no thread is free (the
  // threads stuck on silent shares not counted).
  static void Grow(const std::shared_ptr<State>& st) {
    if (st->limits.threads <= 0 || st->idle > 0 || !st->Runnable()) return;
    // Stuck threads are replaced, not counted: with a limit of 4 and 3 threads stuck, up to 7 may
    // exist, of which 4 can still work.
    if (st->threads - st->Stuck() >= st->limits.threads) return;
    ++st->threads;
    std::thread([st] { Run(st); }).detach();
  }

  static void Run(const std::shared_ptr<State>& st) {
    std::unique_lock lock(st->m);
    while (!st->stop) {
      Question q;
      if (st->Next(q)) {
        st->Begin(q);
        // This thread is now busy, so another may be needed. It also covers questions that arrived
        // while the only idle thread was being woken, when Ask saw `idle` above zero and started
        // none.
        Grow(st);
        lock.unlock();
        const bool exists = st->files.Exists(q.path);
        lock.lock();
        st->End(q, exists);
        continue;
      }
      ++st->idle;
      // The wait needs no condition: whether woken, timed out or woken for nothing, the loop looks
      // at `stop` and the queues again.
      st->work.wait_for(lock, std::chrono::milliseconds(200));
      --st->idle;
    }
    --st->threads;
    st->quiet.notify_all();
  }
};

ExistenceProbe::ExistenceProbe(platform::Files& files, Limits limits)
    : state_(std::make_shared<State>(files, limits)) {}

// Waits up to 2 seconds for the threads that are not stuck, then up to 300 ms more for the stuck
// ones. Questions still queued are not asked, because the threads look at `stop` before taking
// another.
ExistenceProbe::~ExistenceProbe() {
  std::unique_lock lock(state_->m);
  state_->stop = true;
  state_->work.notify_all();
  // The threads that can end soon are waited for; one stuck on a share that
  // does not answer keeps the state alive by itself and ends when it can.
  state_->quiet.wait_for(lock, std::chrono::seconds(2),
                         [this] { return state_->threads == state_->Stuck(); });
  state_->quiet.wait_for(lock, std::chrono::milliseconds(300), [this] { return state_->threads == 0; });
}

// `first` puts the question at the front of its own queue, not ahead of other shares. A question
// for a silent share is answered at once without touching the file, and the caller gets that
// answer at the next Take.
void ExistenceProbe::Ask(uint32_t ticket, std::string fullPath, bool first) {
  State& st = *state_;
  std::string share = ServerOf(fullPath);
  std::lock_guard lock(st.m);
  if (share.empty()) {
    State::Question q{ticket, std::move(fullPath), {}};
    first ? st.local.push_front(std::move(q)) : st.local.push_back(std::move(q));
  } else {
    State::Share& s = st.shares[share];
    if (s.silent) {
      st.answers.push_back({ticket, DocumentState::NoAnswer});
      return;
    }
    State::Question q{ticket, std::move(fullPath), std::move(share)};
    first ? s.waiting.push_front(std::move(q)) : s.waiting.push_back(std::move(q));
  }
  if (st.idle > 0)
    st.work.notify_one();
  else
    State::Grow(state_);
}

// Hands over the answers gathered since the last call. Timeouts are noticed only here, so a share
// falls silent on time only if Take is called regularly.
std::vector<ExistenceProbe::Answer> ExistenceProbe::Take() {
  State& st = *state_;
  std::unique_lock lock(st.m);
  if (st.limits.threads <= 0) {
    // No threads: the questions are asked here, one share's at a time.
    State::Question q;
    while (st.Next(q)) {
      st.Begin(q);
      lock.unlock();
      const bool exists = st.files.Exists(q.path);
      lock.lock();
      st.End(q, exists);
    }
  }
  st.FindSilentShares(Clock::now());
  std::vector<Answer> out;
  out.swap(st.answers);
  return out;
}

void ExistenceProbe::ForgetSilentShares() {
  std::lock_guard lock(state_->m);
  for (auto& [name, s] : state_->shares) s.silent = false;
}

int ExistenceProbe::MostOutstandingPerShare() const {
  std::lock_guard lock(state_->m);
  return state_->most;
}

// --- The check of the list ---------------------------------------------------------

namespace {
bool IsMarked(DocumentState s) { return s == DocumentState::Missing || s == DocumentState::NoAnswer; }
// NoLocation counts as settled although nothing was asked; Unchecked and Asking are the two states
// still open.
bool IsSettled(DocumentState s) { return s != DocumentState::Unchecked && s != DocumentState::Asking; }
constexpr int kFedPerPoll = 1024;
constexpr int kFeedMs = 3;
}  // namespace

MissingDocuments::MissingDocuments(forms::Form& owner, DocumentList& list, platform::Files& files,
                                   std::function<std::string(std::string_view)> resolve,
                                   std::function<void(int, int)> repaint, ExistenceProbe::Limits limits)
    : PollTimer(owner, "MissingTimer"),
      list_(list),
      resolve_(std::move(resolve)),
      repaint_(std::move(repaint)),
      probe_(std::make_unique<ExistenceProbe>(files, limits)) {
  PollTimer.OnTimer = [this] {
    // Poll returns false when nothing is left to ask or wait for, and the timer is switched off.
    // Whatever creates new work must therefore set the interval again, as Restart, Refresh,
    // ListChanged and AskFirst do.
    if (!Poll()) PollTimer.SetInterval(0);
  };
  Restart();
}

MissingDocuments::~MissingDocuments() = default;

void MissingDocuments::Restart() {
  states_.assign(static_cast<size_t>(list_.RecordCount()), DocumentState::Unchecked);
  // Ticket numbers go on from where they were and are not reset, so a late answer for the old list
  // cannot match a ticket of the new one.
  asking_.clear();  // answers still under way for the list before are dropped
  scan_ = 0;
  again_ = againEnd_ = 0;
  marked_ = checked_ = 0;
  PollTimer.SetInterval(kPollInterval);
}

void MissingDocuments::Refresh() {
  probe_->ForgetSilentShares();
  if (states_.size() != static_cast<size_t>(list_.RecordCount())) return Restart();
  // The records checked already are asked again, keeping their marks until
  // the new answer; those not reached yet are asked once anyway.
  again_ = 0;
  againEnd_ = scan_;
  PollTimer.SetInterval(kPollInterval);
}

// The only way into a settled state, so that `marked_` and `checked_` stay right: Asking to
// Missing adds 1 to both, Present to Missing adds 1 to `marked_` only. Rows are 1-based, `states_`
// 0-based. The range to repaint grows only when a mark appears or goes; Missing to NoAnswer leaves
// it alone.
void MissingDocuments::Settle(int row, DocumentState s) {
  DocumentState& old = states_[static_cast<size_t>(row - 1)];
  if (old == s) return;
  marked_ += static_cast<int>(IsMarked(s)) - static_cast<int>(IsMarked(old));
  checked_ += static_cast<int>(IsSettled(s)) - static_cast<int>(IsSettled(old));
  if (IsMarked(s) != IsMarked(old)) {
    changedFirst_ = std::min(changedFirst_, row);
    changedLast_ = std::max(changedLast_, row);
  }
  old = s;
}

// Moves states, open tickets and both scan positions along with the rows, so that only what
// changed is asked again. A change that does not fit the known states starts the whole check
// afresh.
void MissingDocuments::ListChanged(const ListChange& c) {
  using K = ListChange::Kind;
  if (c.kind == K::All) return Restart();
  const int first = std::max(c.row, 1);
  const int last = c.row + c.count - 1;  // the last row of the change
  if (last < first) return;
  const auto idx = static_cast<size_t>(first - 1);
  const auto n = static_cast<size_t>(last - first + 1);
  switch (c.kind) {
    case K::Inserted:
      if (idx > states_.size()) return Restart();
      states_.insert(states_.begin() + static_cast<ptrdiff_t>(idx), n, DocumentState::Unchecked);
      // Tickets are bound to rows, so those at or below the insertion move down with their
      // records; otherwise an answer would settle the wrong one.
      for (auto& [ticket, row] : asking_)
        if (row >= first) row += static_cast<int>(n);
      if (again_ > idx) again_ += n;
      if (againEnd_ > idx) againEnd_ += n;
      break;
    case K::Removed:
      if (idx + n > states_.size()) return Restart();
      // The removed rows leave the totals here because they do not pass through Settle.
      for (size_t i = idx; i < idx + n; ++i) {
        marked_ -= static_cast<int>(IsMarked(states_[i]));
        checked_ -= static_cast<int>(IsSettled(states_[i]));
      }
      states_.erase(states_.begin() + static_cast<ptrdiff_t>(idx),
                    states_.begin() + static_cast<ptrdiff_t>(idx + n));
      for (auto it = asking_.begin(); it != asking_.end();) {
        if (it->second >= first && it->second <= last) {
          it = asking_.erase(it);
          continue;
        }
        if (it->second > last) it->second -= static_cast<int>(n);
        ++it;
      }
      // A position past the removed rows moves up by their number; one inside them goes to where
      // they began. With idx 2 and n 3, position 7 becomes 4 and position 4 becomes 2.
      again_ = again_ > idx + n ? again_ - n : std::min(again_, idx);
      againEnd_ = againEnd_ > idx + n ? againEnd_ - n : std::min(againEnd_, idx);
      break;
    case K::Cells:
      if (idx + n > states_.size()) return Restart();
      // A record whose texts changed is asked again; an answer under way
      // for its texts before is dropped.
      for (auto it = asking_.begin(); it != asking_.end();)
        it = it->second >= first && it->second <= last ? asking_.erase(it) : std::next(it);
      for (int row = first; row <= last; ++row) Settle(row, DocumentState::Unchecked);
      break;
    case K::All:
      break;
    case K::Marks:  // the list tells of its texts only
      return;
  }
  // The scan goes back to the first changed row. Rows after it that are settled or being asked are
  // passed over quickly, as Feed asks only Unchecked ones.
  scan_ = std::min(scan_, idx);
  if (states_.size() != static_cast<size_t>(list_.RecordCount())) return Restart();
  PollTimer.SetInterval(kPollInterval);
}

// Either settles the row at once or sends one question with a new ticket. The row's state is left
// to the caller: a first check sets Asking beforehand, a repeated one keeps the old mark until the
// answer comes.
void MissingDocuments::Ask(size_t i, bool first) {
  const int row = static_cast<int>(i) + 1;
  const std::string_view location = list_.Cell(row, 1);
  if (location.empty()) return Settle(row, DocumentState::NoLocation);
  std::string full = resolve_(location);
  // A name no file can have is missing without asking.
  if (!IsPossibleFileName(full)) return Settle(row, DocumentState::Missing);
  const uint32_t ticket = nextTicket_++;
  asking_[ticket] = row;
  probe_->Ask(ticket, std::move(full), first);
}

void MissingDocuments::AskFirst(int row) {
  if (row < 1 || static_cast<size_t>(row) > states_.size()) return;
  DocumentState& s = states_[static_cast<size_t>(row - 1)];
  if (s != DocumentState::Unchecked) return;
  // Marked before the question goes out, so that the scan in Feed does not ask for the same row
  // again.
  s = DocumentState::Asking;
  Ask(static_cast<size_t>(row - 1), true);
  PollTimer.SetInterval(kPollInterval);
}

void MissingDocuments::Feed() {
  // While a box or dialog is up the user is at it: the answers under way
  // still come in, no new questions go out.
  if (forms::ModalUp()) return;
  // A few milliseconds of the windows' thread at most, whatever the list.
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kFeedMs);
  int fed = 0;
  // The clock is read only while `fed` is a multiple of 64, zero included, to keep the loop cheap.
  const auto inTime = [&] { return fed % 64 != 0 || Clock::now() < until; };
  const auto ask = [&](size_t i) {
    const size_t before = asking_.size();
    Ask(i, false);
    // Counts only questions really sent: a record without a location settles inside Ask and leaves
    // `asking_` the same size.
    fed += static_cast<int>(asking_.size() - before);
  };
  while (scan_ < states_.size() && fed < kFedPerPoll && asking_.size() < kMostAsked && inTime()) {
    if (states_[scan_] == DocumentState::Unchecked) {
      states_[scan_] = DocumentState::Asking;
      ask(scan_);
    }
    ++scan_;
  }
  againEnd_ = std::min(againEnd_, states_.size());
  while (again_ < againEnd_ && fed < kFedPerPoll && asking_.size() < kMostAsked && inTime()) {
    // Only settled rows are asked again; one that is Unchecked or Asking already has its question
    // ahead of it or under way.
    if (IsSettled(states_[again_])) ask(again_);
    ++again_;
  }
}

bool MissingDocuments::Poll() {
  changedFirst_ = INT32_MAX;
  changedLast_ = 0;
  for (const ExistenceProbe::Answer& a : probe_->Take()) {
    const auto it = asking_.find(a.ticket);
    if (it == asking_.end()) continue;  // for a record changed or a list replaced since
    const int row = it->second;
    asking_.erase(it);
    Settle(row, a.state);
  }
  Feed();
  // Done after Feed, which can settle rows too. The changed rows go out as one span: changes in
  // rows 4 and 9 call repaint_(4, 6), the rows between included.
  if (changedLast_ >= changedFirst_ && repaint_) repaint_(changedFirst_, changedLast_ - changedFirst_ + 1);
  return Running();
}

bool MissingDocuments::Running() const {
  return scan_ < states_.size() || again_ < againEnd_ || !asking_.empty();
}

// A row outside the list gives Unchecked, so Marked is false and Note empty for it without checks
// of their own.
DocumentState MissingDocuments::State(int row) const {
  if (row < 1 || static_cast<size_t>(row) > states_.size()) return DocumentState::Unchecked;
  return states_[static_cast<size_t>(row - 1)];
}

bool MissingDocuments::Marked(int row) const { return IsMarked(State(row)); }

std::string MissingDocuments::Note(int row) const {
  const DocumentState s = State(row);
  if (!IsMarked(s) || row >= list_.RowCount()) return {};
  return MissingNote(s, resolve_(list_.Cell(row, 1)));
}

std::vector<int> MissingDocuments::MarkedRows() const {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(marked_));
  for (size_t i = 0; i < states_.size(); ++i)
    if (IsMarked(states_[i])) rows.push_back(static_cast<int>(i) + 1);
  return rows;
}

int MissingDocuments::Checked() const { return checked_; }

// --- Finding moved files ---------------------------------------------------------

std::string FileNameOf(std::string_view path) {
  return std::string(path.substr(DirectoryPart(path, PathSeparators::AlsoSlash).size()));
}

// Walks the folder and its subfolders to the end even when every name has turned up, because a
// second file of the same name makes the match ambiguous. Names are compared in lower case.
// Records that share a file name are all given the single file found.
MovedSearch SearchMovedFiles(platform::Files& files, const std::string& folder,
                             const std::vector<std::pair<int, std::string>>& rows,
                             forms::Progress* progress) {
  // The names wanted, each with its rows.
  std::map<std::string, std::vector<int>> wanted;
  for (const auto& [row, name] : rows)
    if (!name.empty()) wanted[ToLowerCp1251(name)].push_back(row);
  std::map<std::string, std::vector<std::string>> found;
  std::vector<std::string> folders{folder};
  std::set<std::string> seen;
  size_t walked = 0;
  MovedSearch out;
  while (!folders.empty() && !wanted.empty()) {
    if (progress && progress->Stopped()) {
      out.stopped = true;
      return out;
    }
    std::string f = std::move(folders.back());
    folders.pop_back();
    // The same folder spelled in another case, or without its final backslash, is walked once
    // only; otherwise its files would be found twice and count as ambiguous.
    if (!seen.insert(ToLowerCp1251(AddBackslash(f))).second) continue;
    for (const std::string& file : files.FilesIn(f)) {
      const auto it = wanted.find(ToLowerCp1251(FileNameOf(file)));
      if (it != wanted.end()) found[it->first].push_back(file);
    }
    std::vector<std::string> subs = files.FoldersIn(f);
    // Walked in name order: the last pushed is taken first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) folders.push_back(std::move(*it));
    ++walked;
    // The number of folders is not known beforehand, so the bar creeps towards the end: 0.5 after
    // one folder, 0.75 after three.
    if (progress) progress->Set(1.0 - 1.0 / static_cast<double>(1 + walked));
  }
  for (const auto& [name, paths] : found) {
    if (paths.size() != 1) {
      // Counts records, not names: a name wanted by three records and found twice adds 3.
      out.ambiguous += static_cast<int>(wanted[name].size());
      continue;
    }
    for (int row : wanted[name]) out.matches.push_back({row, paths.front()});
  }
  // The matches come in order of name; sorting by row shows them in the order of the list.
  std::sort(out.matches.begin(), out.matches.end(),
            [](const MovedMatch& a, const MovedMatch& b) { return a.row < b.row; });
  return out;
}

// --- The commands ---------------------------------------------------------------------

namespace {

const char* ReasonOf(DocumentState s) {
  return s == DocumentState::NoAnswer ? "Сетевая папка не отвечает" : "Файл не найден";
}

// No record is marked missing (yet).
void NothingMissing(forms::Interaction& ui, const MissingDocuments& missing) {
  ui.ShowMessage(missing.Running() ? "Проверка документов ещё идёт; отсутствующих пока не найдено."
                                   : "Все документы списка на месте.");
}

std::string StillRunning(const MissingDocuments& missing) {
  return missing.Running() ? " (проверка ещё идёт)" : "";
}

}  // namespace

void ShowMissingDocuments(TMainFrm& w, MissingDocuments& missing) {
  missing.Poll();  // what has come so far
  // Kept while the dialog is up, as Chosen is an index into these lines. Marks may change
  // meanwhile without shifting the choice.
  const std::vector<int> rows = missing.MarkedRows();
  forms::Interaction& ui = w.App().UI();
  if (rows.empty()) {
    NothingMissing(ui, missing);
    return;
  }
  std::vector<MissingLine> lines;
  lines.reserve(rows.size());
  for (int row : rows)
    lines.push_back({std::string(w.List().Cell(row, 0)), std::string(w.List().Cell(row, 1)),
                     ReasonOf(missing.State(row))});
  const auto dlg = w.App().CreateForm<TMissingFrm>(
      "Отсутствующие документы",
      "Документов нет на месте: " + std::to_string(rows.size()) + StillRunning(missing),
      std::vector<std::string>{"Название", "Расположение", "Причина"}, std::move(lines), "&Перейти",
      kMissingHelpContext);
  if (ui.ShowModal(*dlg) != forms::ModalResult::Ok || dlg->Chosen() < 0) return;
  const int row = rows[static_cast<size_t>(dlg->Chosen())];
  if (row >= w.List().RowCount()) return;
  w.Table.UserClick(row);
  w.Table.SetFocus();
}

void FindMovedFiles(TMainFrm& w, MissingDocuments& missing, platform::Files& files) {
  missing.Poll();
  forms::Interaction& ui = w.App().UI();
  std::vector<std::pair<int, std::string>> wanted;
  // Records marked NoAnswer are left out: their files may well be in place behind a folder that
  // does not answer.
  for (int row : missing.MarkedRows())
    if (missing.State(row) == DocumentState::Missing)
      wanted.emplace_back(row, FileNameOf(w.List().Cell(row, 1)));
  if (wanted.empty()) {
    NothingMissing(ui, missing);
    return;
  }
  forms::FileDialogSpec spec;
  spec.title = "Укажите папку, в которой искать перемещённые файлы";
  const auto chosen = ui.PickFolder(spec);
  if (!chosen) return;
  const std::string folder = AddBackslash(*chosen);
  MovedSearch found;
  ui.LongWork([&](forms::Progress& p) {
    p.AllowStop();
    found = SearchMovedFiles(files, folder, wanted, &p);
  });
  // Stopped part-way: a name found once so far may be found again further
  // on, so nothing found is offered and nothing changes.
  if (found.stopped) return;
  std::string ambiguous;
  if (found.ambiguous > 0)
    ambiguous = "\n\rНайдено по нескольку файлов с тем же именем, оставлено без изменений: " +
                std::to_string(found.ambiguous) + ".";
  if (found.matches.empty()) {
    ui.ShowMessage("В папке \"" + folder + "\" и её подпапках файлы отсутствующих документов не найдены." +
                   ambiguous);
    return;
  }
  std::vector<MissingLine> lines;
  lines.reserve(found.matches.size());
  size_t bytes = 0;
  for (const MovedMatch& m : found.matches) {
    lines.push_back({std::string(w.List().Cell(m.row, 0)), std::string(w.List().Cell(m.row, 1)), m.newPath});
    // StoreRecord is given all three texts, not just the new path, so the room is counted for all
    // of them: a title of 10 bytes, a path of 30 and a comment of 5 need 45.
    bytes += w.List().Cell(m.row, 0).size() + m.newPath.size() + w.List().Cell(m.row, 2).size();
  }
  std::string label =
      "Найдено файлов: " + std::to_string(found.matches.size()) + ". Указать записям новое расположение?";
  if (found.ambiguous > 0) label += " (неоднозначных: " + std::to_string(found.ambiguous) + ")";
  const auto dlg = w.App().CreateForm<TMissingFrm>(
      "Найти перемещённые файлы", label,
      std::vector<std::string>{"Название", "Прежнее расположение", "Новое расположение"}, std::move(lines),
      "&Связать", kMovedHelpContext);
  if (ui.ShowModal(*dlg) != forms::ModalResult::Ok) return;
  // Typing not in its record yet is settled first, as before any change.
  if (!w.Editor().SettleTyping()) return;
  // Room for every new text first: when memory runs out the list stays as it was.
  w.List().ReserveRecords(0, bytes);
  bool shown = false;
  {
    // One step spans the whole loop, so a single Undo takes back all the new locations.
    auto step = w.History().Record(UndoKind::Relink);
    for (const MovedMatch& m : found.matches) {
      if (m.row >= w.List().RowCount()) continue;
      // Copied out first, since Cell gives a view of the list's own text and StoreRecord writes to
      // that list.
      const std::string name(w.List().Cell(m.row, 0)), comment(w.List().Cell(m.row, 2));
      w.List().StoreRecord(m.row, name, m.newPath, comment);
      shown = shown || m.row == w.Editor().RecordRow();
    }
  }
  w.Status().SetModified(true);
  if (shown) w.TableClick();  // the fields show the record's new location
}

}  // namespace tavrix
