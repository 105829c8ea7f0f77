/*
 * Reads one proxy call into a local record; the url and method are taken as plain text, with no
 * check of their content.
 */
#include "app/lib/records/desktop_api_call.h"

#include "app/lib/record_reader.h"

namespace pelora {

namespace member = read::member;

Result<DesktopApiCall> read_desktop_api_call(const Json& value) {
  DesktopApiCall out;
  // A null body never reaches read::any, so body stays empty instead of holding a JSON null.
  auto read = read::read_record(
      value, "DesktopApiCall",
      {member::required("url", out.url, read::text), member::required("method", out.method, read::text),
       member::optional("body", out.body, read::any), member::optional("token", out.token, read::text),
       member::optional("acceptLanguage", out.accept_language, read::text)});
  if (!read) return fail(std::move(read).error());
  return out;
}

}  // namespace pelora
