// The answer of a blocking dialog, handed from the event loop to the worker thread that waits for
// it. The queued request and whatever ends the dialog share it; the worker gets exactly one
// answer, and false when the request is dropped without one (the loop ended before it ran, the
// dialog could not be shown).
#pragma once

#include <future>

namespace veltrano {

class DialogAnswer {
 public:
  DialogAnswer() = default;
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;
  ~DialogAnswer() { give(false); }

  // The first answer counts; later ones are ignored.
  void give(bool ok) {
    if (answered_) return;
    answered_ = true;
    answer_.set_value(ok);
  }
  // For the waiting worker, once.
  std::future<bool> future() { return answer_.get_future(); }

 private:
  std::promise<bool> answer_;
  bool answered_ = false;
};

}  // namespace veltrano
