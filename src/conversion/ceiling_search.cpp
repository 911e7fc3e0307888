#include "conversion/ceiling_search.h"

#include <algorithm>
#include <cmath>

namespace cadenzo::conversion {
namespace {

double as_factor(Fraction gain) {
  return gain.denominator == 0 ? 1.0 : static_cast<double>(gain.numerator) / static_cast<double>(gain.denominator);
}

// How far under the ceiling a correction aims, and how much further after each
// encoding that was over it.
constexpr double aim_under_db = 0.05;
constexpr double each_over_db = 0.25;
// A clipped decode: far enough down to see how far it went.
constexpr double probe_step_db = -6.0;
// What is left of the ceiling's room before a lowered gain is raised again.
constexpr double room_worth_raising_db = 1.0;

}  // namespace

CeilingSearch::CeilingSearch(Level level, Fraction wanted) : level_(level), wanted_(wanted), gain_(wanted) {}

void CeilingSearch::scale(double by) {
  gain_ = scaled_gain(gain_, by);
  lowered_ = lowered_ || by < 1;
}

bool CeilingSearch::settle(const DecodedLevel& decoded) {
  const bool loudness = level_ == Level::loudness;
  const double reached = loudness ? decoded.true_peak : decoded.sample_peak;
  const double ceiling = factor_of_db(loudness ? true_peak_ceiling_db : sample_peak_ceiling_db);
  if (!(reached > 0)) return true;  // silence
  if (decoded.clipped && !raised_) {
    scale(factor_of_db(probe_step_db));
    return false;
  }
  // Clipped after the raise: back down by what the decode shows, with more room.
  if (decoded.clipped) {
    ++overs_;
    scale(ceiling / std::max(decoded.true_peak, 1.0) * factor_of_db(-aim_under_db - each_over_db * overs_));
    return false;
  }
  if (reached > ceiling) {
    ++overs_;
    scale(ceiling / reached * factor_of_db(-aim_under_db - each_over_db * (overs_ - 1)));
    return false;
  }
  if (!lowered_ || raised_ || !(reached < ceiling * factor_of_db(-room_worth_raising_db))) return true;
  raised_ = true;
  const double up = std::min(ceiling / reached * factor_of_db(-aim_under_db - each_over_db * overs_),
                             as_factor(wanted_) / as_factor(gain_));
  if (!(up > 1)) return true;
  gain_ = scaled_gain(gain_, up);
  return false;
}

}  // namespace cadenzo::conversion
