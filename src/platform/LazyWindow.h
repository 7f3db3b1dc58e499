#pragma once
// Windows that exist for the program from the start but are built when first used, so that
// start-up builds only what the first frame shows. Reaching one (->, *, Get) builds it with
// everything its creation does; Made() tells whether that has happened, without building.
#include <functional>
#include <memory>

namespace varnel {

template <class T>
class LazyWindow {
 public:
  using Maker = std::function<std::unique_ptr<T>()>;

  // How to build it, and what to do once it is in place (Made() then gives it); Get builds
  // it once.
  void SetMaker(Maker make, std::function<void()> then = {}) {
    make_ = std::move(make);
    then_ = std::move(then);
  }
  T* Get() const {
    if (!made_ && make_) {
      made_ = make_();
      if (made_ && then_) then_();
    }
    return made_.get();
  }
  T* get() const { return Get(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  // The window when it has been built; nullptr otherwise.
  T* Made() const { return made_.get(); }
  explicit operator bool() const { return made_ || make_; }

 private:
  Maker make_;
  std::function<void()> then_;
  mutable std::unique_ptr<T> made_;
};

// A window that another window talks to, reached through its LazyWindow (or given as it is).
template <class T>
class WindowRef {
 public:
  WindowRef() = default;
  WindowRef(const LazyWindow<T>* lazy) : lazy_(lazy) {}  // NOLINT: stands in for a pointer
  WindowRef(T* window) : window_(window) {}              // NOLINT

  T* Get() const { return lazy_ ? lazy_->Get() : window_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  T* Made() const { return lazy_ ? lazy_->Made() : window_; }
  explicit operator bool() const { return lazy_ ? static_cast<bool>(*lazy_) : window_ != nullptr; }

 private:
  const LazyWindow<T>* lazy_ = nullptr;
  T* window_ = nullptr;
};

}  // namespace varnel
