// A visitor made of lambdas, for std::visit over a variant's alternatives.
#pragma once

namespace pelora {

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Spelled out: clang 14, which builds the fuzzers, has no deduction for aggregates.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace pelora
