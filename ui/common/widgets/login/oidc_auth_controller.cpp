#include "common/widgets/login/oidc_auth_controller.h"

#include <exception>

#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::login"); }

}  // namespace

void OidcAuthController::Step::finish() const {
  state->done = true;
  auto waiters = std::move(state->waiters);
  for (auto handle : waiters) handle.resume();
}

std::shared_ptr<OidcAuthController> OidcAuthController::create(bridge::MarovaneImpl& bridge) {
  return std::shared_ptr<OidcAuthController>(new OidcAuthController(bridge));
}

bool OidcAuthController::isCurrent(std::uint64_t generation, const QString& op) const {
  return !closed_ && generation == generation_ && currentOp_.value() == op;
}

OidcAuthController::Step OidcAuthController::append(Step mine) {
  Step previous = pending_;
  pending_ = std::move(mine);
  return previous;
}

QCoro::Task<OidcCallResult> OidcAuthController::start(QString op) {
  if (!canStart()) co_return false;
  const auto self = shared_from_this();
  const std::uint64_t generation = ++generation_;
  currentOp_.set(op);
  const Step mine;
  co_await append(mine);
  OidcCallResult result = false;
  try {
    if (isCurrent(generation, op)) {
      // A login of another provider may still run in the core: it ends first.
      co_await bridge_.mainAccountAuthCancel();
      if (isCurrent(generation, op)) {
        co_await bridge_.mainAccountAuth(op, true);
        result = isCurrent(generation, op);
      }
    }
  } catch (const std::exception& error) {
    result = QString::fromUtf8(error.what());
  }
  mine.finish();
  co_return result;
}

QCoro::Task<OidcCallResult> OidcAuthController::cancelCurrent(QString op) {
  if (!canStart() || currentOp_.value() != op) co_return false;
  const auto self = shared_from_this();
  const std::uint64_t generation = ++generation_;
  cancelling_.set(true);
  const Step mine;
  co_await append(mine);
  OidcCallResult result = false;
  try {
    co_await bridge_.mainAccountAuthCancel();
    result = isCurrent(generation, op);
  } catch (const std::exception& error) {
    result = QString::fromUtf8(error.what());
  }
  cancelling_.set(false);
  mine.finish();
  co_return result;
}

QCoro::Task<void> OidcAuthController::cancelBackend() {
  try {
    co_await bridge_.mainAccountAuthCancel();
  } catch (const std::exception& error) {
    logger()->debug("Failed to cancel account authentication {}", error.what());
  }
}

QCoro::Task<void> OidcAuthController::close() {
  if (closed_) co_return;
  const auto self = shared_from_this();
  const QString op = currentOp_.value();
  const bool external = !op.isEmpty() && op != kPasswordOp;
  closed_ = true;
  ++generation_;
  currentOp_.set(QString());
  const Step last = pending_;
  if (external) {
    // Once now, and again after the chained calls, in case a start was still on its way.
    co_await cancelBackend();
    co_await last;
    co_await cancelBackend();
  } else {
    co_await last;
  }
}

}  // namespace marovane::ui
