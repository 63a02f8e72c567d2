#pragma once

#include <initializer_list>
#include <map>
#include <utility>

// A curve through (key, value) points, linear between them and flat beyond both ends. The playback
// buffer keeps the reference tone's loudness curve (dB over Hz) in this form. Copies hold all the
// points.
class PiecewiseLinearMap {
public:
    PiecewiseLinearMap() = default;
    PiecewiseLinearMap(std::initializer_list<std::pair<const float, float>> points) : m_points(points) {}

    // Adds a point, or moves the value of an existing key.
    void Set(float key, float value) { m_points[key] = value; }
    // Replaces every point with these.
    void Assign(const std::map<float, float>& points) { m_points = points; }
    bool Empty() const { return m_points.empty(); }

    // The curve at x; exactly at a key, that key's value. 0 on an empty curve.
    float Lookup(float x) const;

private:
    std::map<float, float> m_points;
};
