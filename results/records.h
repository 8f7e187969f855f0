// SPDX-License-Identifier: GPL-3.0-or-later
// Record files: every finished round appends one 68-byte result record to the record file the
// teacher chose; the File menu views, prints and deletes record files.
//
// A record file is a 20-byte header (the count of records, then the magic text) followed by
// the records in the order appended. Appending never puts an earlier record at risk: the new
// record is written whole and committed before the count is raised, the file is locked while
// it grows, and readers take the records the file really holds when the count disagrees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/dos_text.h"

constexpr size_t kRecordHeaderSize = 20;
constexpr size_t kRecordSize = 68;
constexpr const char* kRecordMagic = "KQZR_RECORDS_FILE";  // 17 characters and a NUL
constexpr size_t kRecordMagicOffset = 2;
constexpr size_t kRecordMagicSize = 18;
constexpr int kMaxRecords = 0xFFFF;  // the count is an unsigned 16-bit number

// Field sizes of a record (each text NUL-terminated within its field).
constexpr size_t kRecordNameSize = 21;
constexpr size_t kRecordCustomFileSize = 14;
constexpr size_t kRecordDateSize = 21;

// The activity byte of a record.
enum RecordActivity : uint8_t {
    kRecordRocket = 0,   // Rezari Rodururu
    kRecordLaser = 1,    // Raraz Uduvaz
    kRecordMachine = 2,  // Verara Viziviru
    kRecordArcade = 3,   // Quorbix
};
constexpr uint8_t kRecordCustomSubject = 7;  // "Your Data" (subject 8 of the menus, less one)

struct ResultRecord {
    std::array<char, kRecordNameSize> studentName{};
    std::array<char, kRecordCustomFileSize> customFile{};  // meaningful when subject is 7
    std::array<char, kRecordDateSize> dateText{};
    uint8_t activity = 0;
    uint8_t subject = 0;  // 0-based; Verara Viziviru: its own six subjects
    uint8_t level = 0;
    uint8_t startRound = 0;  // Verara Viziviru
    uint8_t endRound = 0;    // Verara Viziviru
    uint8_t total = 0;       // problems attempted
    uint8_t correct = 0;
    uint8_t padding = 0;
    int32_t score = 0;  // Verara Viziviru and the arcade game
};

using RecordBytes = std::array<uint8_t, kRecordSize>;
using RecordHeaderBytes = std::array<uint8_t, kRecordHeaderSize>;

// Field by field, little-endian.
RecordBytes encodeRecord(const ResultRecord& record);
ResultRecord decodeRecord(const RecordBytes& bytes);
RecordHeaderBytes encodeRecordHeader(uint16_t count);
// Whether the header carries the magic; `count` receives its count.
bool decodeRecordHeader(const RecordHeaderBytes& bytes, uint16_t& count);

// A text field up to its NUL or the field's end, whichever comes first.
template <size_t N>
std::string recordText(const std::array<char, N>& field) {
    return std::string(fieldText(field));
}
// Copies a text into a field, cut to leave room for the NUL; the rest of the field is NULs.
template <size_t N>
void setRecordText(std::array<char, N>& field, const char* text) {
    copyTextCutting(field, text ? text : "");
}

// The record the program keeps in memory: the student's name, the custom data file (with
// "Your Data") and the date come from ShellState; each activity fills the rest before
// appending.
extern ResultRecord resultRecord;
// Takes those copies from ShellState (start-up, New Student, a new custom data file).
void takeRecordCopies();

// What the current file dialog is for: 1 view, print or delete; 2 choose a file for keeping
// (empty files are accepted); 3 append.
enum RecordRequestMode : int { kRecordModeView = 1, kRecordModeChoose = 2, kRecordModeAppend = 3 };
extern int recordRequestMode;

// A record file as it stands: whether it opened, whether its header carries the magic, the
// header's count, and how many whole records follow the header.
struct RecordFileInfo {
    bool opened = false;
    bool magicOk = false;
    uint16_t headerCount = 0;
    int recordsPresent = 0;
    // The records a reader takes: those the file really holds, as far as a count can number.
    int usableCount() const { return recordsPresent < kMaxRecords ? recordsPresent : kMaxRecords; }
};

RecordFileInfo inspectRecordFile(const std::string& path);
// A whole record file held in memory (the command-line tools read it from the host): the
// header checked, the records it holds decoded, as many as a count can number.
struct RecordFileImage {
    RecordFileInfo info;
    std::vector<ResultRecord> records;
};
RecordFileImage decodeRecordFile(std::span<const uint8_t> bytes);
// Record `index` (0-based) of the file, when the file holds it whole.
std::optional<ResultRecord> readRecordAt(const std::string& path, int index);

// A problem missed at its first try in Rezari Rodururu or Raraz Uduvaz, in the PC character
// set, NUL-padded (a text may fill its field): the problem as it was shown, its hidden answer
// as "?", and the first wrong answer typed. The append keeps it in the file of misses beside
// the record file (results/missed_problems.h).
constexpr size_t kMissProblemSize = 24;
constexpr size_t kMissAnswerSize = 8;
struct MissedTry {
    std::array<char, kMissProblemSize> problem{};
    std::array<char, kMissAnswerSize> answer{};
};

enum class AppendResult {
    kAppended,
    kNotOpened,      // the file could not be opened
    kNotRecordFile,  // the header has no magic: nothing is written
    kFull,           // 65,535 records: the count cannot grow
    kBusy,           // another program kept the file locked and the user gave up
    kNotLocked,      // the host would not lock the file (a share without locks): nothing written
    kWriteFailed,    // the record or its count could not be written and committed; the file is
                     // as it was
    kNotAnswered,    // a remote drive's server did not answer (the user gave up): nothing written
};
// A waiting round filed again (the records kept on the machine): where an earlier try may
// have put it before a kill cut it off (-1: nowhere), and what hears where this try puts it,
// before it is written. Kept only on a remote drive.
struct FilingTry {
    int triedAt = -1;
    std::function<void(int index)> beforeWrite;
};
// Appends one record to the file at `path` (no lookup, no message boxes except the one for a
// file that stays locked), then the round's misses to the file of misses beside it (still
// holding the record file's lock; on a remote drive under the server's lock on that file).
// Only the record decides the answer: misses that cannot be kept are left out, and the record
// stays.
AppendResult appendRecordTo(const std::string& path, const ResultRecord& record,
                            std::span<const MissedTry> misses = {}, const FilingTry& filing = {});
// Opens the file for keeping, creating it when it does not exist; an empty file is made a
// record file (the header with count 0 and the magic).
enum class PrepareOutcome { kNotOpened, kMadeRecordFile, kNotEmpty };
PrepareOutcome prepareRecordFileAt(const std::string& path);

// Records that could not be filed because a remote drive's server did not answer wait in
// "C:\UNSENT.LST" (on the machine: the per-user folder when there is one), each with its record
// file's path, and are filed in order, once, as soon as the server answers again.
constexpr const char* kUnsentRecordsPath = "C:\\UNSENT.LST";
// Keeps the record (and its round's misses) for later; false when it could not be kept either.
bool keepUnsentRecord(const std::string& path, const ResultRecord& record,
                      std::span<const MissedTry> misses = {});
// Files the records waiting, in order, without asking the user (a server still silent ends
// it quietly), each with its misses; answers how many still wait. A record whose filing was
// cut off by a kill is found where that try put it, and is not filed again.
int fileUnsentRecords();
// For a screen that waits for the user: while records wait, files them about once a minute;
// costs nothing while none wait.
void fileUnsentRecordsNowAndThen();

// ---------------------------------------------------------------------------------------------
// The Part's operations

// Start-up: remembers the buffers that hold the record file's directory and name.
void initRecordFiles(char* directory, char* name);
// The record-file chooser ("     Choose a record file."): 1 when a file was chosen.
int chooseRecordFile();
// The chooser's validation: creates a new file as an empty record file; 1 accept, 0 refuse.
int prepareRecordFile();
// Reads the header: 1 accept; 0 after "This is not a record file." or, unless choosing,
// "This record file is empty."; 0 without a message when the file cannot be opened.
int checkRecordFile(const char* directory, const char* name);
// Makes sure the record file exists, asking the user when it cannot be found: 1 usable.
int findRecordFile();
// Appends the in-memory record when record keeping is on, and the round's misses after it.
void appendRecord(std::span<const MissedTry> misses = {});
// File > View Record File (its "Print" button prints a range: true when a range was printed)
// and File > Delete Record File (true when the file deleted is the one records are kept in).
void viewRecordFile();
bool printRecords();
bool deleteRecordFile();

// The names the record view and the printouts use for a record's bytes ("-" when a byte is
// outside the known values).
const char* recordActivityName(uint8_t activity);
std::string recordSubjectText(const ResultRecord& record);
