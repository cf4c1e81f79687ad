/*
 * Converts between Timestamp and RFC 3339 text. Parsing goes through Rfc3339Reader, a cursor whose
 * first failure sticks: afterwards its reads return 0 and do not move, so parse_rfc3339 can call
 * them in sequence and check once. Parsed fields are range checked, the date is validated with
 * std::chrono, and the offset is subtracted to reach UTC seconds. Formatting uses floor division
 * so negative seconds fall on the right day. It writes the shortest exact fraction and always ends
 * with "Z".
 */
#include "model/timestamp.hpp"

#include <chrono>
#include <cstdio>
#include <optional>

namespace pelko::model {
namespace {

constexpr std::int64_t seconds_per_day = 86400;

constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  // Plain division rounds toward zero, so one is subtracted when there is a remainder and the
  // signs differ. For example, floor_div(-1, 86400) gives -1, which puts one second before the
  // epoch on 1969-12-31.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

constexpr std::string_view out_of_range = "input is out of range";
constexpr std::string_view impossible = "no possible date and time matching input";
constexpr std::string_view invalid = "input contains invalid characters";
constexpr std::string_view too_short = "premature end of input";
constexpr std::string_view too_long = "trailing input";

// A cursor over the text that reads the fixed-width fields of RFC 3339.
class Rfc3339Reader {
 public:
  explicit Rfc3339Reader(std::string_view text) : text_(text) {}

  std::string_view error() const { return error_; }
  // An empty error means no failure so far, because every stored message is a non-empty constant.
  bool failed() const { return !error_.empty(); }
  bool at_end() const { return pos_ == text_.size(); }

  int digits(std::size_t count) {
    // After a failure, this returns 0 without moving. Callers ignore the value, since the error is
    // checked before any field is used.
    if (failed()) return 0;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (pos_ >= text_.size()) return fail(too_short);
      const char c = text_[pos_];
      // For example, "20a5" fails at 'a' with the invalid message, and "202" fails with the
      // premature-end message.
      if (c < '0' || c > '9') return fail(invalid);
      value = value * 10 + (c - '0');
      ++pos_;
    }
    return value;
  }

  void expect(std::string_view choices) {
    if (failed()) return;
    if (pos_ >= text_.size()) {
      fail(too_short);
      return;
    }
    if (choices.find(text_[pos_]) == std::string_view::npos) {
      fail(invalid);
      return;
    }
    ++pos_;
  }

  // An optional match: a mismatch leaves the position unchanged and records no error, unlike
  // expect.
  bool accept(char c) {
    if (failed() || pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  std::optional<char> peek() const {
    if (failed() || pos_ >= text_.size()) return std::nullopt;
    return text_[pos_];
  }

  // Digits after the decimal point; those past the ninth are read and dropped.
  std::uint32_t fraction() {
    std::uint32_t nanos = 0;
    std::size_t count = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // For example, ".25" reads count 2 and nanos 25, and the padding loop then makes that
      // 250000000.
      if (count < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(text_[pos_] - '0');
      ++count;
      ++pos_;
    }
    if (count == 0) {
      // A dot at the very end is premature; a dot followed by a non-digit is invalid.
      fail(at_end() ? too_short : invalid);
      return 0;
    }
    for (; count < 9; ++count) nanos *= 10;
    return nanos;
  }

  int fail(std::string_view message) {
    // The first error wins, so later calls cannot overwrite the true cause.
    if (error_.empty()) error_ = message;
    return 0;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view error_;
};

void append_padded(std::string& out, std::int64_t value, int width) {
  char buffer[24];
  // The width comes from the argument and pads with zeros. 24 bytes hold any 64-bit value with its
  // sign.
  const int written = std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
  out.append(buffer, static_cast<std::size_t>(written));
}

}  // namespace

Timestamp Timestamp::now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  // Floor division keeps the nanosecond part within 0..999999999, even for a clock before the
  // epoch.
  return Timestamp(floor_div(nanos, 1'000'000'000),
                   static_cast<std::uint32_t>(nanos - floor_div(nanos, 1'000'000'000) * 1'000'000'000));
}

std::expected<Timestamp, std::string> Timestamp::parse_rfc3339(std::string_view text) {
  Rfc3339Reader reader(text);
  const int year = reader.digits(4);
  reader.expect("-");
  const int month = reader.digits(2);
  reader.expect("-");
  const int day = reader.digits(2);
  // Accepts "T", "t" or a space between date and time.
  reader.expect("Tt ");
  const int hour = reader.digits(2);
  reader.expect(":");
  const int minute = reader.digits(2);
  reader.expect(":");
  const int second = reader.digits(2);
  std::uint32_t nanos = 0;
  if (reader.accept('.')) nanos = reader.fraction();
  int offset_seconds = 0;
  if (!reader.failed()) {
    const auto sign = reader.peek();
    // Text that ends after the seconds has no offset at all, which counts as premature end.
    if (!sign) {
      reader.fail(too_short);
    } else if (*sign == 'Z' || *sign == 'z') {
      reader.expect("Zz");
    } else {
      reader.expect("+-");
      const int offset_hours = reader.digits(2);
      reader.expect(":");
      const int offset_minutes = reader.digits(2);
      if (!reader.failed() && (offset_hours > 23 || offset_minutes > 59)) reader.fail(out_of_range);
      // Computed even after a failure, but then never used. For example, "-05:30" gives -19800.
      offset_seconds = (offset_hours * 3600 + offset_minutes * 60) * (*sign == '-' ? -1 : 1);
    }
  }
  if (!reader.failed() && !reader.at_end()) reader.fail(too_long);
  // The day is only bounded by 31 here; the real month length is left to date.ok(). A leap second
  // such as :60 is refused as out of range.
  if (!reader.failed() && (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
                           minute > 59 || second > 59)) {
    reader.fail(out_of_range);
  }
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // For example, 2023-02-29 passes the bounds above but fails here as impossible.
  if (!reader.failed() && !date.ok()) reader.fail(impossible);
  if (reader.failed()) return std::unexpected(std::string(reader.error()));

  const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
  // Subtracting the offset turns local time into UTC, so 10:00+02:00 becomes 08:00 UTC.
  const std::int64_t seconds = days * seconds_per_day + hour * 3600 + minute * 60 + second - offset_seconds;
  // An offset can carry the instant past year 0 or 9999, which the text form cannot hold without a sign.
  constexpr std::int64_t first_second = -62167219200;  // 0000-01-01T00:00:00Z
  constexpr std::int64_t last_second = 253402300799;   // 9999-12-31T23:59:59Z
  // For example, 0000-01-01T00:00:00+01:00 lands an hour before first_second and is refused.
  if (seconds < first_second || seconds > last_second) return std::unexpected(std::string(out_of_range));
  return Timestamp(seconds, nanos);
}

void Timestamp::append_rfc3339(std::string& out) const {
  const std::int64_t days = floor_div(seconds_, seconds_per_day);
  // Lies in 0..86399 even when seconds_ is negative, because days was floored.
  const std::int64_t second_of_day = seconds_ - days * seconds_per_day;
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days))};
  const int year = static_cast<int>(date.year());
  // Years outside 0..9999 get an explicit sign, and the magnitude is then padded to at least four
  // digits.
  if (year < 0 || year > 9999) out += year < 0 ? '-' : '+';
  append_padded(out, year < 0 ? -static_cast<std::int64_t>(year) : year, 4);
  out += '-';
  append_padded(out, static_cast<unsigned>(date.month()), 2);
  out += '-';
  append_padded(out, static_cast<unsigned>(date.day()), 2);
  out += 'T';
  append_padded(out, second_of_day / 3600, 2);
  out += ':';
  append_padded(out, second_of_day / 60 % 60, 2);
  out += ':';
  append_padded(out, second_of_day % 60, 2);
  if (nanos_ != 0) {
    out += '.';
    // Uses the fewest exact digits: 250000000 becomes ".250", 250000 becomes ".000250", and 250
    // becomes ".000000250".
    if (nanos_ % 1'000'000 == 0) {
      append_padded(out, nanos_ / 1'000'000, 3);
    } else if (nanos_ % 1'000 == 0) {
      append_padded(out, nanos_ / 1'000, 6);
    } else {
      append_padded(out, nanos_, 9);
    }
  }
  // The output is always in UTC; the original offset is never written.
  out += 'Z';
}

std::string Timestamp::to_rfc3339() const {
  std::string out;
  out.reserve(32);
  append_rfc3339(out);
  return out;
}

}  // namespace pelko::model
