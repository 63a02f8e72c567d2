/*
 * Shared helpers for the display tests. Drawing renders through the framework's layer onto an
 * in-memory Cairo surface that tests read back pixel by pixel. TuneVisDocument loads the tuning
 * fixture from the fixtures folder. The constants name the ARGB values the displays are expected
 * to paint.
 */
#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/xml/XmlDocument.h"
#include "platform/CairoCanvas.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vis_test {

using Color = GdiplusGfxLayer::Color;

// Built from the TUNER_FIXTURES_DIR macro during static initialisation; every fixture file in
// these tests is read from this folder.
const std::string kFixtures = std::string(TUNER_FIXTURES_DIR) + "/vis";

// A layer drawing into a transparent Cairo surface whose pixels the test reads back.
struct Drawing {
    // Members are built in declaration order, surface then canvas then layer, and each wraps the
    // one before. Reordering the fields would hand them unconstructed objects.
    Drawing(int width, int height) : surface(width, height), canvas(surface), layer(canvas, width, height) {}
    std::uint32_t At(int x, int y) const
    {
        // A failed read adds a test failure naming the point and returns 0, the same value as a
        // transparent pixel.
        std::uint32_t argb = 0;
        EXPECT_TRUE(surface.GetPixel(x, y, &argb)) << x << "," << y;
        return argb;
    }
    bool SamePixels(const Drawing& other) const
    {
        // Loops over this surface's size only, so other must be at least as large. It returns at
        // the first pixel that differs.
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (At(x, y) != other.At(x, y))
                    return false;
        return true;
    }
    Surface surface;
    CairoCanvas canvas;
    GdiplusGfxLayer layer;
};

// The tuning composite's fixture, whose children configure every display here.
struct TuneVisDocument {
    TuneVisDocument() : document(kFixtures + "/TuneVis.xml")
    {
        EXPECT_TRUE(document.LoadFile());
    }
    TiXmlElement* Root() { return document.RootElement(); }
    TiXmlElement* Child(const char* tag) { return Root()->FirstChildElement(tag); }
    XmlDocument document;
};

constexpr std::uint32_t kGreen = 0xFF00FF00;      // dial colour
constexpr std::uint32_t kBackground = 0xFF000040;
constexpr std::uint32_t kScaleGrey = 0xFF808080;
constexpr std::uint32_t kMidYellow = 0xFFFFFF00;
constexpr std::uint32_t kCentreRed = 0xFFFF0000;

} // namespace vis_test
