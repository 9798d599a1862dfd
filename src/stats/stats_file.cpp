/*
 * Converts the day table to and from its fixed byte image and moves that image through the file.
 * Loading reads the complete image before decoding any of it, so a failed or short read leaves the
 * caller's table untouched. Saving encodes into a local image and prepares a replacement, which
 * takes effect only when it is committed.
 */
#include "stats/stats_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "platform/dos_file.h"
#include "text/bounded_text.h"

namespace qz {
namespace {

// Works on the unsigned bits, so a negative counter splits cleanly: -2 is 0xFFFE and is stored as
// FE, FF.
void PutInt16(unsigned char* at, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  at[0] = static_cast<unsigned char>(bits & 0xFF);
  at[1] = static_cast<unsigned char>(bits >> 8);
}

// Reverses PutInt16: the bytes FE, FF combine to 65534, which becomes -2 again as a signed value.
std::int16_t GetInt16(const unsigned char* at) {
  auto bits = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
  return static_cast<std::int16_t>(bits);
}

void EncodeSlot(const DayRecord& record, unsigned char* slot) {
  // Clearing first gives the unused tail of a short stamp its zeros, since the copy below writes
  // only the stamp's own characters.
  std::fill(slot, slot + kSlotImageSize, 0);
  std::string_view stamp = record.Stamp.View();
  slot[0] = static_cast<unsigned char>(stamp.size());
  std::copy(stamp.begin(), stamp.end(), slot + kSlotStampOffset);
  for (std::size_t h = 0; h < kHourCount; ++h)
    PutInt16(slot + kSlotHoursOffset + kCounterSize * h, record.CallsByHour[h]);
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    // The second entry (p = 1) has Sent at 60 + 4 = 64 and Received at 66.
    PutInt16(slot + kSlotTransfersOffset + kTransferSize * p, record.Transfers[p].Sent);
    PutInt16(slot + kSlotTransfersOffset + kTransferSize * p + kCounterSize, record.Transfers[p].Received);
  }
  for (std::size_t s = 0; s < kSpeedCount; ++s)
    PutInt16(slot + kSlotSpeedsOffset + kCounterSize * s, record.ConnectsBySpeed[s]);
}

void DecodeSlot(const unsigned char* slot, DayRecord& record) {
  // The length byte comes from the file and can be as high as 255; the cut keeps the view from
  // running on into the hour counters.
  std::size_t length = std::min<std::size_t>(slot[0], StampText::kCapacity);
  record.Stamp = std::string_view(reinterpret_cast<const char*>(slot + kSlotStampOffset), length);
  for (std::size_t h = 0; h < kHourCount; ++h)
    record.CallsByHour[h] = GetInt16(slot + kSlotHoursOffset + kCounterSize * h);
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    record.Transfers[p].Sent = GetInt16(slot + kSlotTransfersOffset + kTransferSize * p);
    record.Transfers[p].Received = GetInt16(slot + kSlotTransfersOffset + kTransferSize * p + kCounterSize);
  }
  for (std::size_t s = 0; s < kSpeedCount; ++s)
    record.ConnectsBySpeed[s] = GetInt16(slot + kSlotSpeedsOffset + kCounterSize * s);
}

}  // namespace

void EncodeDayTable(const DayTable& table, StatsImage& image) {
  // The last slot, k = 23, starts at 4416 and ends exactly at the image's 4608 bytes.
  for (std::size_t k = 0; k < kSlotCount; ++k) EncodeSlot(table[k], image.data() + k * kSlotImageSize);
}

void DecodeDayTable(const StatsImage& image, DayTable& table) {
  for (std::size_t k = 0; k < kSlotCount; ++k) DecodeSlot(image.data() + k * kSlotImageSize, table[k]);
}

SystemStatus LoadDayTable(DayTable& table, std::string_view file_name) {
  DosFileName name = file_name;
  // Opened for update, as the save will need: a file the user may not write,
  // or one behind a link another user made, counts as missing, and the save
  // at the end of the run then fails. One that fails to open for any other
  // reason (an I/O error) may hold days the log no longer has: it fails.
  std::optional<InputFile> file;
  SystemStatus opened = InputFile::OpenForUpdate(name.View(), file);
  if (!opened.Ok()) return opened;
  // Success without an open file means there are no kept days to read, so the run starts from a
  // reset table.
  if (!file) {
    ResetDayTable(table);
    return kSucceeded;
  }
  StatsImage image{};
  std::size_t filled = 0;
  try {
    filled = file->ReadFully(reinterpret_cast<char*>(image.data()), image.size());
  } catch (const ReadFailure& failure) {
    // The exception stops here: callers see a read failure as a status, like the failures to open.
    return Failed(failure.Error());
  }
  // Checked before decoding, because the zeros left in the unfilled part would pass for real
  // slots.
  if (filled < image.size()) return Failed(ENODATA);
  DecodeDayTable(image, table);
  return kSucceeded;
}

SystemStatus PrepareDayTable(const DayTable& table, std::string_view file_name,
                             std::optional<PreparedReplacement>& prepared) {
  DosFileName name = file_name;
  StatsImage image{};
  EncodeDayTable(table, image);
  // A view of the local image, which lives until Prepare has returned.
  std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  return PreparedReplacement::Prepare(name.View(), bytes, prepared);
}

SystemStatus CommitDayTable(PreparedReplacement& prepared) { return prepared.Commit(ReplaceSync::kFileAndDirectory); }

}  // namespace qz
