/*
 * Blurs interleaved float pixels in place by running one row of weights along the rows and then
 * along the columns, so the work per sample grows with the radius and not with its square.
 */
#include "kit/media/GaussianBlur.h"

#include <cmath>

namespace kit::media {

namespace {

// Sigma must not be 0. Dividing by the sum keeps flat areas at their value: sigma 0.5 with radius
// 2 gives 1, 0.135 and 0.0003 outward, sum 1.271, so the centre weighs about 0.787.
std::vector<float> kernel(double sigma, int radius)
{
    std::vector<float> weights(static_cast<size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        double w = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[static_cast<size_t>(i + radius)] = static_cast<float>(w);
        sum += w;
    }
    for (auto& w : weights)
        w = static_cast<float>(w / sum);
    return weights;
}

// One pass along lines of `count` samples, `stride` floats apart; `lines` lines start `lineStep` apart.
void pass(std::vector<float>& pixels, const std::vector<float>& weights, int count, size_t stride, int lines,
    size_t lineStep, int channels)
{
    int radius = static_cast<int>(weights.size() / 2);
    // Results wait here until the line is done, since later samples still need the unblurred
    // neighbours.
    std::vector<float> line(static_cast<size_t>(count * channels));
    for (int l = 0; l < lines; ++l) {
        size_t base = static_cast<size_t>(l) * lineStep;
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < channels; ++c) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int j = i + k;
                    // Samples beyond the ends count as zero and the weights are not rescaled,
                    // which makes edges fade out.
                    if (j >= 0 && j < count)
                        sum += weights[static_cast<size_t>(k + radius)] * pixels[base + static_cast<size_t>(j) * stride + static_cast<size_t>(c)];
                }
                line[static_cast<size_t>(i * channels + c)] = sum;
            }
        }
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < channels; ++c)
                pixels[base + static_cast<size_t>(i) * stride + static_cast<size_t>(c)] = line[static_cast<size_t>(i * channels + c)];
        }
    }
}

} // namespace

int GaussianBlur::spread(double sigma) { return sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) : 0; }

void GaussianBlur::apply(std::vector<float>& pixels, int width, int height, int channels, double sigma)
{
    if (sigma <= 0 || width <= 0 || height <= 0)
        return;
    auto weights = kernel(sigma, spread(sigma));
    auto pixelStride = static_cast<size_t>(channels);
    auto rowStride = static_cast<size_t>(width) * pixelStride;
    // The second pass swaps the strides: at width 5 with 4 channels, samples lie 4 floats apart
    // along a row and 20 down a column.
    pass(pixels, weights, width, pixelStride, height, rowStride, channels);
    pass(pixels, weights, height, rowStride, width, pixelStride, channels);
}

} // namespace kit::media
