// Why bytes are no picture this program reads, in the user's words. The
// decoders throw it; DecodePicture puts the file's name in front.
#pragma once

#include <stdexcept>
#include <string>

class PictureRefusal : public std::runtime_error {
public:
  explicit PictureRefusal(std::u16string reason)
      : std::runtime_error("picture refused"), reason_(std::move(reason)) {}
  const std::u16string &Reason() const { return reason_; }

private:
  std::u16string reason_;
};
