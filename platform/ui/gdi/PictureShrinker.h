// PictureShrinker.h: a picture made smaller while it decodes, each of its
// pixels the average of the source area it covers, so that the readers never
// hold a large picture at its full size (internal to the layer's readers).
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/DecodedPicture.h"

namespace vell {

class PictureShrinker {
public:
    // A sourceWidth x sourceHeight picture made width x height, each side
    // from 1 to the source's. inOrder: the source rows come whole and from
    // the top, so only the two rows being made are held; otherwise (the
    // passes of an interlaced picture) a sum is held for every pixel.
    PictureShrinker(int sourceWidth, int sourceHeight, int width, int height, bool inOrder);
    PictureShrinker(const PictureShrinker&) = delete;
    PictureShrinker& operator=(const PictureShrinker&) = delete;

    // count pixels (0xAARRGGBB, straight alpha) of source row y, at x = first,
    // first + step, ...; each source pixel is given once in all.
    void Add(int y, const uint32_t* pixels, int first, int step, int count);
    // The picture, once every source pixel has been added.
    DecodedPicture Take();

private:
    // Where a source pixel's row or column lands: `first` of it in target
    // pixel `to`, `second` in the next one (the pixel straddles them).
    struct Share {
        int to;
        float first;
        float second;
    };
    static std::vector<Share> Shares(int source, int target);
    float* Sums(int row) { return sums_.data() + size_t(inOrder_ ? row & 1 : row) * size_t(width_) * 4; }
    // Target row `row` from its sums, which are cleared for the row after next.
    void Finish(int row);

    int width_;
    int height_;
    bool inOrder_;
    std::vector<Share> across_;
    std::vector<Share> down_;
    std::vector<float> line_;  // one source row summed across, blue, green, red and alpha per target pixel
    std::vector<float> sums_;  // the rows being made, as line_
    int finished_ = 0;         // target rows made so far
    DecodedPicture out_;
};

}  // namespace vell
