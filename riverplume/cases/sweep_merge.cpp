/*
 * Joins the results files that the shards of a sweep left in their folders into one results.csv,
 * and makes the comparison page of all their cases. The files are read whole and split into lines,
 * checked to be one full set under one header, and their rows then put in order by the number in
 * their first field. Rows go into the results byte for byte; their fields are parsed just for the
 * page. Nothing is written until the checks and the reading of the run folders have succeeded.
 */
#include "riverplume/cases/sweep.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "riverplume/cases/case_files.h"
#include "riverplume/cases/csv_text.h"
#include "riverplume/cases/sweep_layout.h"
#include "riverplume/cases/sweep_page.h"
#include "riverplume/cases/sweep_results.h"

// riverplume sweep --merge: the shards' results joined into the sweep's.
namespace riverplume {

namespace fs = std::filesystem;

namespace {

// A shard's results file: its folder, K and N, and its lines.
struct ShardFile {
  fs::path folder;
  long shard = 0;
  long shards = 0;
  std::string path;
  std::string header;
  std::vector<std::string> rows;  // each with its line end
};

// "results-K-of-N.csv": K and N.
bool shard_name(const std::string& name, long& shard, long& shards) {
  constexpr std::string_view kHead = "results-", kMiddle = "-of-", kTail = ".csv";
  if (!name.starts_with(kHead) || !name.ends_with(kTail)) return false;
  // For "results-2-of-8.csv" this leaves "2-of-8", so K is 2 and N is 8. The head ends in a dash
  // and the tail starts with a dot, so the two can't overlap and the length can't wrap below zero.
  const std::string inner = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
  const std::size_t middle = inner.find(kMiddle);
  return middle != std::string::npos && whole_number(inner.substr(0, middle), shard) &&
         whole_number(inner.substr(middle + kMiddle.size()), shards);
}

// One folder may hold several shards' files, and a folder without such files is passed over; a
// shard lacking for that reason comes out in check_shards.
Expected<std::vector<ShardFile>> shard_files(const std::vector<std::string>& folders) {
  std::vector<ShardFile> files;
  for (const std::string& folder : folders) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return failure_at(Status::kCannotOpen, folder, 0, "can't read the folder: %s", error.message().c_str());
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : entries) names.push_back(entry.path().filename().string());
    // Directory entries come in no set order; sorting makes the order of the files, and so the
    // error met first, repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      ShardFile file;
      if (!shard_name(name, file.shard, file.shards)) continue;
      file.folder = folder;
      file.path = (fs::path(folder) / name).string();
      const Expected<std::string> text = read_whole_file(file.path, "the shard's results");
      if (!text) return text.error();
      std::size_t at = 0;
      while (at < text->size()) {
        // The first line becomes the header and later ones the rows, each with its "\r\n". A rest
        // without that ending refuses the file, so that half a row is not merged.
        const std::size_t end = text->find("\r\n", at);
        if (end == std::string::npos)
          return failure_at(Status::kTruncated, file.path, 0, "the file does not end with a whole line");
        (file.header.empty() ? file.header : file.rows.emplace_back()) = text->substr(at, end + 2 - at);
        at = end + 2;
      }
      if (file.header.empty()) return failure_at(Status::kEmptyFile, file.path, 0, "no header");
      files.push_back(std::move(file));
    }
  }
  if (files.empty()) return failure(Status::kCannotOpen, "no shard's results (results-K-of-N.csv) in the folders given");
  return files;
}

// Checks that the files are the N shards of one sweep, each once.
Outcome check_shards(const std::vector<ShardFile>& files) {
  const long shards = files[0].shards;
  std::vector<const ShardFile*> seen(static_cast<std::size_t>(shards), nullptr);
  for (const ShardFile& file : files) {
    // This also refuses an N of 0, as no K is below it. The index into `seen` thus stays in range,
    // and merge_sweep can divide by N.
    if (file.shards != shards || file.shard >= shards)
      return failure_at(Status::kBadCount, file.path, 0, "a shard of %ld, where %s is one of %ld",
                        file.shards, files[0].path.c_str(), shards);
    if (file.header != files[0].header)
      return failure_at(Status::kBadLine, file.path, 1, "the header differs from that of %s", files[0].path.c_str());
    const ShardFile*& slot = seen[static_cast<std::size_t>(file.shard)];
    if (slot != nullptr)
      return failure_at(Status::kBadCount, file.path, 0, "shard %ld is also %s", file.shard, slot->path.c_str());
    slot = &file;
  }
  for (long k = 0; k < shards; ++k)
    if (seen[static_cast<std::size_t>(k)] == nullptr)
      return failure(Status::kBadCount, "shard %ld of %ld is missing: no results-%ld-of-%ld.csv", k, shards, k, shards);
  return Done{};
}

}  // namespace

Expected<SweepDone> merge_sweep(const SweepOptions& options) {
  const Expected<std::vector<ShardFile>> files = shard_files(options.merge);
  if (!files) return files.error();
  const Outcome shards = check_shards(*files);
  if (!shards) return shards.error();
  // Every row goes to its place in the table; the places must be 1 to M, once each.
  struct Placed {
    const ShardFile* file;
    const std::string* line;
  };
  std::vector<std::optional<Placed>> placed;
  for (const ShardFile& file : *files)
    for (const std::string& line : file.rows) {
      long row = 0;
      // Rows count from 1 and go round the shards: with 3 shards, row 6 gives (6 - 1) % 3 = 2 and
      // belongs to shard 2. A line without a comma fails too, as its line end is no digit.
      if (!whole_number(line.substr(0, line.find(',')), row) || row < 1 || (row - 1) % file.shards != file.shard)
        return failure_at(Status::kBadLine, file.path, 0, "a row that is not of shard %ld: %s", file.shard,
                          line.substr(0, line.size() - 2).c_str());
      // Grows to the highest row number met so far; places still empty at the end are gaps, which
      // the loop over `placed` refuses.
      if (placed.size() < static_cast<std::size_t>(row)) placed.resize(static_cast<std::size_t>(row));
      std::optional<Placed>& slot = placed[static_cast<std::size_t>(row - 1)];
      if (slot) return failure_at(Status::kBadCount, file.path, 0, "row %ld is also in %s", row, slot->file->path.c_str());
      slot = Placed{&file, &line};
    }
  SweepDone done;
  std::string results = (*files)[0].header;
  const Expected<std::vector<CsvRecord>> header = split_csv((*files)[0].header, (*files)[0].path);
  if (!header) return header.error();
  const std::size_t status_column = column_of_name(header->at(0).fields, kStatusColumn);
  std::vector<PageCase> page;
  fs::path page_folder = fs::absolute(options.folder).lexically_normal();
  if (page_folder.filename().empty()) page_folder = page_folder.parent_path();  // "DIR/"
  for (std::size_t n = 0; n < placed.size(); ++n) {
    if (!placed[n]) return failure(Status::kBadCount, "no shard holds row %zu of the sweep", n + 1);
    results += *placed[n]->line;
    const Expected<std::vector<CsvRecord>> record = split_csv(*placed[n]->line, placed[n]->file->path);
    if (!record) return record.error();
    PageCase c;
    c.fields = record->at(0).fields;
    const fs::path folder = placed[n]->file->folder / kCasesFolder / c.fields.at(1);
    // With output folder "out", shard folder "s0" beside it and case "a", the link is
    // "../s0/cases/a": the page points to the case folders where the shards left them.
    c.link = fs::absolute(folder).lexically_normal().lexically_relative(page_folder).generic_string();
    // A case of status 0 needs a readable run folder, or the whole merge fails. For other cases
    // the curve stays empty, by which the page marks the row as refused.
    if (status_column < c.fields.size() && c.fields[status_column] == "0") {
      const Expected<RunFolder> run = read_run_folder(folder.string());
      if (!run) return run.error();
      c.curve = case_curve(*run, results_units(header->at(0).fields));
    } else {
      ++done.refused;
    }
    page.push_back(std::move(c));
  }
  done.cases = static_cast<long>(placed.size());
  std::error_code error;
  fs::create_directories(options.folder, error);
  if (error)
    return failure_at(Status::kCannotWrite, options.folder, 0, "can't make the folder: %s", error.message().c_str());
  const std::string results_path = (fs::path(options.folder) / kResultsName).string();
  // The results go first: if the page then fails, the new results.csv stays although an error is
  // returned.
  const Outcome written = replace_whole_file(results_path, results);
  if (!written) return written.error();
  done.written.push_back(results_path);
  Expected<std::vector<std::string>> pages =
      write_sweep_page(options.folder, header->at(0).fields, page, options.jobs);
  if (!pages) return pages.error();
  for (std::string& file : *pages) done.written.push_back(std::move(file));
  return done;
}

}  // namespace riverplume
