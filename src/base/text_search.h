// Finding one text inside another in time linear in their lengths, whatever they hold.
//
// std::string::find tries the needle at every place its first byte occurs, so a text like
// "aaaa...ab" sought in a megabyte of "a" takes the product of the two lengths. Short
// needles still go through it (the product is then small and its byte search is fast);
// longer ones through a prefix table (Knuth-Morris-Pratt) made once per needle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

class TextSearch {
  public:
    // REQUIRES: the needle is not empty.
    explicit TextSearch(std::string_view needle);
    // The first place at or after `from` where the needle begins; npos when none.
    size_t find(std::string_view hay, size_t from = 0) const;
    // The last place where the needle begins; npos when none.
    size_t rfind(std::string_view hay) const;

  private:
    std::string needle_;
    std::vector<uint32_t> forward_, backward_;  // empty for a short needle
};

inline size_t findText(std::string_view hay, std::string_view needle, size_t from = 0) {
    return TextSearch(needle).find(hay, from);
}

}  // namespace wb
