#pragma once
// The last few results of a pure function, kept in an object its caller holds and passes
// down, and handed out again for inputs equal to the bit.
//
// One design hands the root finder and the partial-fraction split the same polynomials
// many times over (each open window's re-run rebuilds the transfer function, its cascade
// and its parallel form from the same coefficients). A function of nothing but its
// arguments can then give back what it found before. The key is the arguments' bits: the
// ten bytes of an extended real that carry its value (never its padding), so that equal
// values with other bits (a zero's sign) are other inputs, and whatever else the function
// reads (a global switch) must be put into the key by the caller.

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "poly/polyl.h"

// Whether kept results are handed out again. On in the program; a benchmark that times a
// computation turns it off, so that each of its passes computes instead of looking up what
// an earlier pass found. Every keep of a result between calls (these lists, held by their
// callers as the root lists', the parallel forms' and the all-pole ladders' keeps are, and
// the raised-cosine optimiser's results) asks it.
inline std::atomic<bool> resultKeepingOn{true};
inline bool ResultKeepingOn() { return resultKeepingOn.load(std::memory_order_relaxed); }
inline void SetResultKeeping(bool on) { resultKeepingOn.store(on, std::memory_order_relaxed); }

class ValueKey {
 public:
  void add(long double x) {
    unsigned char b[10];
    std::memcpy(b, &x, sizeof b);
    bytes_.insert(bytes_.end(), b, b + sizeof b);
  }
  void add(int x) {
    unsigned char b[sizeof x];
    std::memcpy(b, &x, sizeof b);
    bytes_.insert(bytes_.end(), b, b + sizeof b);
  }
  // The degree and the coefficients in use.
  template <class P>
  void addPolynomial(const P& p) {
    add(p.degree);
    for (int i = 0; i <= p.degree; ++i) add(p.c[i]);
  }
  bool operator==(const ValueKey& other) const { return bytes_ == other.bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// Up to N results of one function with their keys, the oldest replaced first; two
// functions' results never meet, as each is kept in an object of its caller's. The room for
// them is taken on the first result kept, so that a keep that is never used (or one made
// while keeping is off) costs nothing; a result handed out stays where it is until a later
// one replaces it.
template <class Result, int N>
class RecentResults {
 public:
  const Result* find(const ValueKey& key) const {
    if (!ResultKeepingOn()) return nullptr;
    for (const Entry& e : entries_)
      if (e.key == key) return &e.result;
    return nullptr;
  }

  const Result& keep(ValueKey key, Result result) {
    if (entries_.size() < static_cast<std::size_t>(N)) {
      if (entries_.empty()) entries_.reserve(N);
      entries_.push_back(Entry{std::move(key), std::move(result)});
      return entries_.back().result;
    }
    Entry& e = entries_[static_cast<std::size_t>(next_)];
    e.key = std::move(key);
    e.result = std::move(result);
    next_ = (next_ + 1) % N;
    return e.result;
  }

 private:
  struct Entry {
    ValueKey key;
    Result result;
  };
  std::vector<Entry> entries_;
  int next_ = 0;
};
