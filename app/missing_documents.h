// Records whose document is not where their location says: found by a check
// that runs away from the windows over the whole list, marked in the table,
// listed on request, and relinked to files of the same name found under a
// folder the user picks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/documents.h"
#include "core/document_list.h"
#include "forms/controls.h"
#include "forms/interaction.h"
#include "platform/files.h"

namespace tavrix {

class TMainFrm;

// The help topics of the commands.
inline constexpr int kMissingHelpContext = 200;
inline constexpr int kMovedHelpContext = 201;

// What the check found of a record's document.
enum class DocumentState : uint8_t {
  Unchecked,   // not yet asked, or to be asked again
  Asking,      // a check of it is on its way
  Present,     // the file or folder is there
  Missing,     // nothing of that name is there
  NoAnswer,    // its network folder did not answer in time
  NoLocation,  // the record names no document
};

// The tooltip's note for a record.
std::string MissingNote(DocumentState state, const std::string& fullPath);
// Where a path's questions are counted and timed: the share of a network
// path ("\\server\share") or the drive ("c:", which may be a mapped network
// drive), lower-cased; empty for a path with neither.
std::string ServerOf(std::string_view fullPath);

// Asks the files service whether paths exist, on threads of its own: at most
// `perServer` questions are outstanding for each network share or drive, and one
// whose question has not come back after `timeout` counts as not answering
// (its waiting and later questions are answered so at once; a late answer is
// dropped). Answers are collected until taken.
class ExistenceProbe {
 public:
  struct Answer {
    uint32_t ticket;
    DocumentState state;  // Present, Missing or NoAnswer
  };
  struct Limits {
    int threads = 4;    // threads for the questions that do not wait for a stuck share
    int perServer = 2;  // outstanding questions per network share
    std::chrono::milliseconds timeout{4000};
  };
  ExistenceProbe(platform::Files& files, Limits limits);
  // Waits a moment for the questions under way; a question stuck on a share
  // that does not answer is left to end by itself.
  ~ExistenceProbe();
  ExistenceProbe(const ExistenceProbe&) = delete;
  ExistenceProbe& operator=(const ExistenceProbe&) = delete;

  // `first`: asked before the questions waiting (a record the user is at).
  void Ask(uint32_t ticket, std::string fullPath, bool first = false);
  // The answers come so far, in no particular order.
  std::vector<Answer> Take();
  // Shares that did not answer are asked again from now on.
  void ForgetSilentShares();
  // The most questions that were outstanding for one share at once.
  int MostOutstandingPerShare() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The check of the open list's documents and what it found, row by row. It
// follows the list's changes (ListChanged, from the table's model): a record
// changed is checked again, rows put in or taken out move the findings with
// them, and a list replaced starts the check anew, dropping what was under
// way for the old one. The answers are taken in batches by Poll, which the
// window's timer calls while the check runs.
class MissingDocuments {
 public:
  // `resolve`: the full path of a location (DocumentFullPath); `repaint`:
  // the findings of rows [first, first + count) changed.
  // `owner`: the window whose timer polls.
  MissingDocuments(forms::Form& owner, DocumentList& list, platform::Files& files,
                   std::function<std::string(std::string_view)> resolve,
                   std::function<void(int first, int count)> repaint, ExistenceProbe::Limits limits = {});
  ~MissingDocuments();

  // Checks every record again (F5, the window activated again, a list opened).
  void Refresh();
  void ListChanged(const ListChange& c);
  // Takes the answers come so far and asks the next questions; false when the
  // check has ended (the timer may stop).
  bool Poll();
  bool Running() const;
  // A record not checked yet is asked ahead of the rest (the user is at it);
  // only the question is put: no file is looked at on this thread.
  void AskFirst(int row);

  DocumentState State(int row) const;
  bool Marked(int row) const;
  std::string Note(int row) const;
  // The rows marked now, in order.
  std::vector<int> MarkedRows() const;
  int Checked() const;  // records whose check has ended
  const ExistenceProbe& Probe() const { return *probe_; }

  forms::Timer PollTimer;
  static constexpr int kPollInterval = 100;  // ms
  static constexpr int kMostAsked = 2048;    // questions under way at once

 private:
  void Feed();
  void Ask(size_t i, bool first);
  void Restart();
  void Settle(int row, DocumentState s);

  DocumentList& list_;
  std::function<std::string(std::string_view)> resolve_;
  std::function<void(int, int)> repaint_;
  std::unique_ptr<ExistenceProbe> probe_;
  std::vector<DocumentState> states_;       // per record, row - 1
  size_t scan_ = 0;                         // the first record that may be unchecked
  size_t again_ = 0, againEnd_ = 0;         // the records a refresh asks again
  int changedFirst_ = 0, changedLast_ = 0;  // the rows whose mark a poll changed
  uint32_t nextTicket_ = 1;
  std::unordered_map<uint32_t, int> asking_;  // ticket -> row of the questions under way
  int marked_ = 0, checked_ = 0;
};

// The commands.
// The list of the marked records; Enter or a double click makes the chosen
// one current in the main table.
void ShowMissingDocuments(TMainFrm& w, MissingDocuments& missing);
// Looks for the missing records' files by name under a folder the user
// picks, and relinks the matches the user confirms as one undoable step.
void FindMovedFiles(TMainFrm& w, MissingDocuments& missing, platform::Files& files);

// The matches of a search: for each missing row the one file of its name
// under the folder (a name found more than once is left out and counted).
struct MovedMatch {
  int row;
  std::string newPath;
};
struct MovedSearch {
  std::vector<MovedMatch> matches;
  int ambiguous = 0;
  bool stopped = false;  // the user stopped the walk: what it found is no answer
};
// `wanted`: the rows with the file names to look for. The walk stops when
// `progress` is stopped, folder by folder.
MovedSearch SearchMovedFiles(platform::Files& files, const std::string& folder,
                             const std::vector<std::pair<int, std::string>>& wanted,
                             forms::Progress* progress = nullptr);
// The file name part of a location (after its last backslash, slash or colon).
std::string FileNameOf(std::string_view location);

}  // namespace tavrix
