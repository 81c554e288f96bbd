#include "webrtc/gst/promise.h"

#include <string>
#include <utility>

#include "webrtc/async/completion.h"

namespace vqx::webrtc::gst {
namespace {

using Answer = StackResult<Structure>;

// What the promise's change function hands back to the waiting coroutine.
struct Waiter {
  Completion<Answer> completion;
};

void on_promise_changed(GstPromise* promise, gpointer data) {
  auto* waiter = static_cast<Waiter*>(data);
  // The change function runs once the promise is no longer pending; waiting returns at once.
  const GstPromiseResult result = gst_promise_wait(promise);
  if (result != GST_PROMISE_RESULT_REPLIED) {
    waiter->completion.post(StackError{"the WebRTC stack dropped the request"});
    return;
  }
  const GstStructure* reply = gst_promise_get_reply(promise);
  if (reply != nullptr && gst_structure_has_field(reply, "error")) {
    GError* error = nullptr;
    gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    std::string text = error != nullptr && error->message != nullptr ? error->message : "the WebRTC stack failed";
    if (error != nullptr) g_error_free(error);
    waiter->completion.post(StackError{std::move(text)});
    return;
  }
  waiter->completion.post(Structure(reply != nullptr ? gst_structure_copy(reply) : nullptr));
}

}  // namespace

asio::awaitable<Answer> await_promise(std::function<void(GstPromise*)> start) {
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(Answer)>(
      [&start](auto handler) {
        auto* waiter = new Waiter{Completion<Answer>(std::move(handler))};
        GstPromise* promise = gst_promise_new_with_change_func(on_promise_changed, waiter,
                                                               [](gpointer data) { delete static_cast<Waiter*>(data); });
        start(promise);
        gst_promise_unref(promise);
      },
      asio::use_awaitable);
}

}  // namespace vqx::webrtc::gst
