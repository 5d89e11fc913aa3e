// PictureShrinker.cpp: area averaging, a source row at a time. A source
// pixel is at most one target pixel wide, so it shares itself between two
// target pixels across and two down; the shares of a target pixel add up to
// 1, so its sums are its colour.
#include "gdi/PictureShrinker.h"

#include <algorithm>

namespace vell {

std::vector<PictureShrinker::Share> PictureShrinker::Shares(int source, int target) {
    // In units of 1 / source of a target pixel: source pixel i covers
    // [i * target, (i + 1) * target), and target pixel t [t * source, (t + 1) * source).
    std::vector<Share> shares(static_cast<size_t>(source));
    for (int i = 0; i < source; ++i) {
        const int64_t start = int64_t(i) * target, end = start + target;
        const int to = int(start / source);
        const int64_t boundary = int64_t(to + 1) * source;
        if (end <= boundary) shares[size_t(i)] = {to, float(target) / float(source), 0.0f};
        else shares[size_t(i)] = {to, float(boundary - start) / float(source), float(end - boundary) / float(source)};
    }
    return shares;
}

PictureShrinker::PictureShrinker(int sourceWidth, int sourceHeight, int width, int height, bool inOrder)
    : width_(width), height_(height), inOrder_(inOrder), across_(Shares(sourceWidth, width)),
      down_(Shares(sourceHeight, height)), line_(size_t(width) * 4),
      sums_(size_t(inOrder ? 2 : height) * size_t(width) * 4) {
    out_.width = width;
    out_.height = height;
    out_.pixels.resize(size_t(width) * size_t(height));
}

void PictureShrinker::Add(int y, const uint32_t* pixels, int first, int step, int count) {
    const Share down = down_[size_t(y)];
    // In order, the rows above this one's get nothing more.
    if (inOrder_)
        while (finished_ < down.to) Finish(finished_++);
    std::fill(line_.begin(), line_.end(), 0.0f);
    for (int i = 0, x = first; i < count; ++i, x += step) {
        const uint32_t p = pixels[i];
        const float channels[4] = {float(p & 0xFF), float((p >> 8) & 0xFF), float((p >> 16) & 0xFF), float(p >> 24)};
        const Share across = across_[size_t(x)];
        float* at = line_.data() + size_t(across.to) * 4;
        for (int c = 0; c < 4; ++c) at[c] += channels[c] * across.first;
        if (across.second > 0)
            for (int c = 0; c < 4; ++c) at[4 + c] += channels[c] * across.second;
    }
    float* row = Sums(down.to);
    for (size_t i = 0; i < line_.size(); ++i) row[i] += line_[i] * down.first;
    if (down.second > 0) {
        float* next = Sums(down.to + 1);
        for (size_t i = 0; i < line_.size(); ++i) next[i] += line_[i] * down.second;
    }
}

void PictureShrinker::Finish(int row) {
    float* sums = Sums(row);
    uint32_t* out = out_.pixels.data() + size_t(row) * size_t(width_);
    for (int x = 0; x < width_; ++x, sums += 4) {
        uint32_t p = 0;
        for (int c = 0; c < 4; ++c) p |= uint32_t(std::clamp(int(sums[c] + 0.5f), 0, 255)) << (8 * c);
        out[x] = p;
        std::fill(sums, sums + 4, 0.0f);
    }
}

DecodedPicture PictureShrinker::Take() {
    while (finished_ < height_) Finish(finished_++);
    sums_.clear();
    sums_.shrink_to_fit();
    return std::move(out_);
}

}  // namespace vell
