#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

#include "base/result.h"
#include "models/user_model/account_records.h"
#include "utils/http_service/http_service.h"

namespace marovane::ui {

// What the address-book and group models share of the account server's list requests: how an
// answer is decoded and how a list is read page by page.

// The body as a JSON object, or why it is none: the body itself when it is not empty and
// shorter than 128 UTF-16 code units, else the decoder's text; prefixed with "HTTP <status>, "
// unless the status is 200.
vqx::Result<AccountJson, QString> jsonDecodeRespMap(const HttpResponse& response);
// The same for a body that must be a JSON list.
vqx::Result<AccountJson, QString> jsonDecodeRespList(const HttpResponse& response);

// The error text of an edit's answer; empty when the server took the edit (200 with an empty
// body). The "error" member of a JSON object answer when it has one; else "HTTP <status>" when
// the status is not 200 and the body after ", " when there is one, or "unknown error". A 200
// answer with some other body is therefore a failure whose text is the body.
QString jsonDecodeActionResp(const HttpResponse& response);

// The text form of an "error" value: a text as it is, anything else as JSON.
QString jsonErrorText(const AccountJson& value);
// The "error" member of an answer; none when it has none.
std::optional<AccountJson> answerError(const AccountJson& answer);

// The api server's address with `path` appended and its query replaced by `query`.
QUrl accountUrl(const QString& apiServer, const QString& path,
                const std::vector<std::pair<QString, QString>>& query = {});

// The size of the pages the lists are read in.
inline constexpr int kAccountPageSize = 100;

// How one paged list is read.
struct PagedList {
  // Sends the request for a page, counted from 1.
  std::function<QCoro::Task<HttpResponse>(int page)> fetch;
  // Takes one element of a page's "data": whether the list grew (a replacement does not), or
  // why the element could not be read.
  std::function<vqx::Result<bool, QString>(const AccountJson& item)> take;
  // A 404 ends the read as `notFound` without reading the body.
  bool notFoundIsOwn = false;
};

struct PagedOutcome {
  enum class Kind { done, notFound, failed };
  Kind kind = Kind::done;
  // The failure's text: the "error" value's text form, "HTTP <status>" or the decoder's text.
  QString error;
  // The failure came as the answer's "error" value (the raw value is `errorValue`).
  std::optional<AccountJson> errorValue;
  // The status of the last answer; none when no answer came.
  std::optional<int> lastStatus;

  bool ok() const { return kind == Kind::done; }
};

// Reads the pages until page × 100 reaches the first "total" given. An answer without "total"
// ends the read with its "data" unread, and so does a page that adds no item, so that a total
// the server never fills cannot keep the reading going. A request that throws fails with the
// exception's text.
QCoro::Task<PagedOutcome> readPages(PagedList list);

}  // namespace marovane::ui
