#pragma once

// The two kinds of hook slots. A plain std::function slot of a hook struct is a service the
// running program needs: the program's start-up installs it (or the struct's reset() fills in
// the real one), and the start-up tests fail on any that is empty. An OptionalHook slot is one
// whose empty value is the real behaviour: a test seam that tests fill to answer or record in
// place of the real thing, or a service that only one edition installs. Its declaration says
// what the empty slot does. Callers never test a required slot but call it through
// platform::Dienst (platform/dienst.h), which names an empty one; an optional slot is tested
// and its empty value handled at the call site.

#include <functional>

namespace quivel::platform {

template <class Signature> struct OptionalHook : std::function<Signature> {
  using std::function<Signature>::function;
  using std::function<Signature>::operator=;
};

} // namespace quivel::platform
