/*
 * Turns the page's JSON into a SignupForm through a table that pairs each JSON key with its target
 * field and the reader for its value.
 */
#include "app/lib/records/signup_form.h"

#include "app/lib/record_reader.h"

namespace pelora {

namespace member = read::member;

Result<SignupForm> read_signup_form(const Json& value) {
  SignupForm out;
  auto read = read::read_record(
      value, "SignupForm",
      {member::required("email", out.email, read::text), member::required("password", out.password, read::text),
       member::optional("fullname", out.fullname, read::text), member::required("country", out.country, read::text),
       member::optional("accountLanguage", out.account_language, read::text),
       member::required("termsVersion", out.terms_version, read::text)});
  // Whatever was already filled in is dropped with `out`, so the caller gets the error alone.
  if (!read) return fail(std::move(read).error());
  return out;
}

}  // namespace pelora
