/*
 * Checks a GameState field by field by expanding the shared state list with two local macros, one
 * for single values and one for arrays. The fields are tested in list order and the first bad
 * value ends the check with a message, so later violations go unreported until that one is cured.
 * A field added to the list is checked without any change here.
 */
#include "game/ranges.h"

#include <cstdio>
#include <initializer_list>

namespace {

// Both ends belong to the range.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// An empty list matches nothing.
bool OneOf(int v, std::initializer_list<int> values) {
  for (int x : values)
    if (v == x) return true;
  return false;
}

}  // namespace

// Generated from the state list: every entry of every field against its
// range, or against its free marker while its slot is empty.
bool CheckStateRanges(const GameState& s, char* message, int size) {
// The range is an expression pasted in as code, so it can refer to v and s; its source text also
// goes into the message. The braces keep one field's v apart from the next.
#define VZ_SCALAR(name, range, owner)                                                          \
  {                                                                                            \
    const int v = s.name;                                                                      \
    if (!(range)) {                                                                            \
      std::snprintf(message, size, "%s = %d, outside %s", #name, v, #range);                  \
      return false;                                                                            \
    }                                                                                          \
  }
// Here range and freeWhen can also use the index i. The free test comes first, so an empty slot
// must hold exactly its marker: with marker -1, a leftover 0 is reported even if 0 would be valid
// in a used slot.
#define VZ_ARRAY(name, count, range, free, freeWhen, owner)                                    \
  for (int i = 0; i < (count); ++i) {                                                          \
    const int v = s.name[i];                                                                   \
    if (freeWhen) {                                                                            \
      if (v != (free)) {                                                                       \
        std::snprintf(message, size, "%s[%d] = %d in a free slot, not its marker %d", #name, i, \
                      v, (free));                                                              \
        return false;                                                                          \
      }                                                                                        \
    } else if (!(range)) {                                                                     \
      std::snprintf(message, size, "%s[%d] = %d, outside %s", #name, i, v, #range);           \
      return false;                                                                            \
    }                                                                                          \
  }
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  return true;
}
