/*
 * Feeds small XML effect descriptions to ReadEffect and checks what comes back: a filled
 * SEffectDesc on success, or false with an error text on refusal. Accepted input is compared field
 * by field, including the defaults an empty layer receives and the values its curves give between
 * keys. Refused input is checked for a fragment of its message, and the table of malformed texts
 * also checks that the caller's description is left as it was. The tests share no state; each one
 * builds its own description and error string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "particles/effect_reader.h"

using namespace particles;

namespace {

// Passes the length explicitly, so ReadEffect works on a byte range and the tests need no file on
// disk.
bool Read(const std::string& text, SEffectDesc& out, std::string& error) {
    return ReadEffect(text.data(), text.size(), out, error);
}

}  // namespace

TEST(EffectReader, ReadsEveryParameter) {
    // The declaration follows the opening parenthesis directly because an XML declaration is only
    // allowed at the very start of a document; a line break before it would make the text
    // malformed.
    const std::string text = R"(<?xml version="1.0"?>
<effect version="1">
  <emitter name="glow" seed="42">
    <layer texture="data/effects/particle.png" blend="add" max="300">
      <emission rate="25.5" delay="0.25" duration="2"/>
      <burst time="0" count="10"/>
      <burst time="1" count="5" interval="0.5"/>
      <shape type="rect" width="40" height="10"/>
      <life min="0.5" max="1.5"/>
      <speed min="-10" max="20"/>
      <direction angle="270" spread="45"/>
      <gravity x="1.5" y="-98"/>
      <drag value="0.75"/>
      <size variance="0.25" aspect="0.5"><key t="0" value="2"/><key t="1" value="10"/></size>
      <rotation min="-30" max="30" spinMin="-90" spinMax="90" align="velocity"/>
      <color><key t="0" value="#ff8000"/><key t="1" value="0000FF"/></color>
      <opacity><key t="0" value="0"/><key t="0.2" value="1"/><key t="1" value="0"/></opacity>
    </layer>
    <layer/>
  </emitter>
  <emitter name="second"><layer/></emitter>
</effect>)";
    SEffectDesc desc;
    std::string error;
    ASSERT_TRUE(Read(text, desc, error)) << error;
    // The counts are asserted rather than expected, here and for layers and bursts, because the
    // lines after them index into the vectors and would read past the end if an element were
    // missing.
    ASSERT_EQ(desc.emitters.size(), 2u);
    const SEmitterDesc& e = desc.emitters[0];
    EXPECT_EQ(e.name, "glow");
    EXPECT_EQ(e.seed, 42u);
    ASSERT_EQ(e.layers.size(), 2u);
    const SLayerDesc& l = e.layers[0];
    EXPECT_EQ(l.texture, "data/effects/particle.png");
    EXPECT_EQ(l.blend, EBlendMode::Add);
    EXPECT_EQ(l.maxParticles, 300);
    EXPECT_FLOAT_EQ(l.rate, 25.5f);
    EXPECT_FLOAT_EQ(l.delay, 0.25f);
    EXPECT_FLOAT_EQ(l.duration, 2.0f);
    ASSERT_EQ(l.bursts.size(), 2u);
    EXPECT_EQ(l.bursts[1].count, 5);
    EXPECT_FLOAT_EQ(l.bursts[1].interval, 0.5f);
    EXPECT_EQ(l.shape, EShape::Rect);
    EXPECT_FLOAT_EQ(l.shapeWidth, 40.0f);
    EXPECT_FLOAT_EQ(l.shapeHeight, 10.0f);
    EXPECT_FLOAT_EQ(l.lifeMin, 0.5f);
    EXPECT_FLOAT_EQ(l.lifeMax, 1.5f);
    EXPECT_FLOAT_EQ(l.speedMin, -10.0f);
    EXPECT_FLOAT_EQ(l.direction, 270.0f);
    EXPECT_FLOAT_EQ(l.spread, 45.0f);
    EXPECT_FLOAT_EQ(l.gravityX, 1.5f);
    EXPECT_FLOAT_EQ(l.gravityY, -98.0f);
    EXPECT_FLOAT_EQ(l.drag, 0.75f);
    EXPECT_FLOAT_EQ(l.sizeVariance, 0.25f);
    EXPECT_FLOAT_EQ(l.aspect, 0.5f);
    // Halfway between the keys 2 at t=0 and 10 at t=1, linear interpolation gives 2 + 0.5 * 8 = 6.
    EXPECT_FLOAT_EQ(l.size.Eval(0.5f), 6.0f);
    EXPECT_FLOAT_EQ(l.rotationMin, -30.0f);
    EXPECT_FLOAT_EQ(l.spinMax, 90.0f);
    EXPECT_EQ(l.align, ERotationAlign::Velocity);
    // A colour is read into one curve per channel, scaled from 0..255 to 0..1. The first key has a
    // leading # and lower-case digits, the second has no # and upper-case digits, so both
    // spellings are covered. Green 0x80 is 128, hence 128/255.
    EXPECT_FLOAT_EQ(l.color.r.Eval(0.0f), 1.0f);
    EXPECT_NEAR(l.color.g.Eval(0.0f), 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(l.color.b.Eval(1.0f), 1.0f);
    // The three opacity keys make two segments of unequal length. 0.1 is the middle of 0..0.2 on
    // the way up and 0.6 is the middle of 0.2..1 on the way down, so both give 0.5; a lookup that
    // took the wrong segment would not.
    EXPECT_FLOAT_EQ(l.opacity.Eval(0.1f), 0.5f);
    EXPECT_FLOAT_EQ(l.opacity.Eval(0.6f), 0.5f);

    // An empty layer has the documented defaults.
    const SLayerDesc& d = e.layers[1];
    EXPECT_EQ(d.texture, "");
    EXPECT_EQ(d.blend, EBlendMode::Alpha);
    EXPECT_EQ(d.maxParticles, 500);
    EXPECT_EQ(d.shape, EShape::Point);
    EXPECT_FLOAT_EQ(d.lifeMin, 1.0f);
    EXPECT_FLOAT_EQ(d.size.Eval(0.3f), 8.0f);
    EXPECT_FLOAT_EQ(d.color.g.Eval(0.3f), 1.0f);
    EXPECT_FLOAT_EQ(d.opacity.Eval(0.3f), 1.0f);
    // The second emitter has no seed attribute, so this is the default seed.
    EXPECT_EQ(desc.emitters[1].seed, 1u);
}

TEST(EffectReader, CurvesAreFlatOutsideTheirKeys) {
    // The keys deliberately stop short of 0 and 1. Before the first key the curve holds 2, after
    // the last it holds 4, and at 0.5, halfway between the keys, it gives 3; extending the slope
    // instead would give 1 at t=0 and 5 at t=1.
    SCurve c{{{0.25f, 2.0f}, {0.75f, 4.0f}}};
    EXPECT_FLOAT_EQ(c.Eval(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(c.Eval(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(c.Eval(1.0f), 4.0f);
}

// An effect may be empty, although an emitter without a layer is refused below. The text also has
// no version attribute, so leaving it out is accepted while a version other than 1 is not.
TEST(EffectReader, AFileWithoutEmittersIsRead) {
    SEffectDesc desc;
    std::string error;
    ASSERT_TRUE(Read("<effect/>", desc, error)) << error;
    EXPECT_TRUE(desc.emitters.empty());
}

TEST(EffectReader, RefusesMalformedFilesWithTheirFault) {
    struct Case {
        const char* text;
        const char* message;  // a part of the error
    };
    // Apart from the first few, which break the document itself, each text is meant to hold a
    // single fault, so the expected fragment can only come from the check in question. Keep that
    // when adding a case: with a second fault the result would depend on the order of the checks.
    // The repeated name sits behind a line break to prove that the reported line is that of the
    // offending element, 2 and not 1.
    const Case cases[] = {
        {"", "line 1: No document element"},
        {"<effect><emitter name='a'>", "line 1: Start-end tags mismatch"},
        {"<particles/>", "root element is not <effect>"},
        {"<effect version='2'/>", "version is not 1"},
        {"<effect><emitter><layer/></emitter></effect>", "<emitter> needs a name"},
        {"<effect><emitter name='a'/></effect>", "has no layer"},
        {"<effect><emitter name='a'><layer/></emitter>\n<emitter name='a'><layer/></emitter></effect>",
         "line 2: <emitter> repeats an emitter name"},
        {"<effect><emitter name='a'><layer colour='red'/></emitter></effect>", "unknown attribute 'colour'"},
        {"<effect><emitter name='a'><layer><sparks/></layer></emitter></effect>", "<sparks> is not expected here"},
        {"<effect><emitter name='a'><layer>hello</layer></emitter></effect>", "holds text"},
        {"<effect><emitter name='a'><layer blend='glow'/></emitter></effect>", "not alpha, add or multiply"},
        {"<effect><emitter name='a'><layer max='0'/></emitter></effect>", "max=\"0\" is out of range"},
        {"<effect><emitter name='a'><layer max='2.5'/></emitter></effect>", "max must be a whole number"},
        {"<effect><emitter name='a' seed='-1'><layer/></emitter></effect>", "seed=\"-1\" is out of range"},
        {"<effect><emitter name='a'><layer><emission rate='fast'/></layer></emitter></effect>", "is not a number"},
        {"<effect><emitter name='a'><layer><emission rate='1,5'/></layer></emitter></effect>", "is not a number"},
        {"<effect><emitter name='a'><layer><emission rate='nan'/></layer></emitter></effect>", "is not a number"},
        {"<effect><emitter name='a'><layer><emission rate='1e30'/></layer></emitter></effect>", "out of range"},
        {"<effect><emitter name='a'><layer><life min='0'/></layer></emitter></effect>", "out of range"},
        {"<effect><emitter name='a'><layer><life min='2' max='1'/></layer></emitter></effect>", "max is below min"},
        {"<effect><emitter name='a'><layer><shape type='star'/></layer></emitter></effect>", "is not point, circle"},
        {"<effect><emitter name='a'><layer><direction spread='400'/></layer></emitter></effect>", "out of range"},
        {"<effect><emitter name='a'><layer><burst count='5' interval='0.001'/></layer></emitter></effect>",
         "interval is below 0.01"},
        {"<effect><emitter name='a'><layer><size/></layer></emitter></effect>", "needs a value or keys"},
        {"<effect><emitter name='a'><layer><size value='1'><key t='0' value='1'/></size></layer></emitter></effect>",
         "has both a value and keys"},
        {"<effect><emitter name='a'><layer><size><key t='0.5' value='1'/><key t='0.5' value='2'/></size></layer>"
         "</emitter></effect>",
         "t must grow"},
        {"<effect><emitter name='a'><layer><size><key t='1.5' value='1'/></size></layer></emitter></effect>",
         "out of range"},
        {"<effect><emitter name='a'><layer><size><key value='1'/></size></layer></emitter></effect>",
         "needs t and value"},
        {"<effect><emitter name='a'><layer><opacity value='2'/></layer></emitter></effect>", "out of range"},
        {"<effect><emitter name='a'><layer><color value='#12345'/></layer></emitter></effect>", "not a colour"},
        {"<effect><emitter name='a'><layer><color value='#12345g'/></layer></emitter></effect>", "not a colour"},
        {"<effect><emitter name='a'><layer><rotation align='up'/></layer></emitter></effect>", "not none or velocity"},
    };
    for (const Case& c : cases) {
        SEffectDesc desc;
        // Three empty emitters mark the description as already in use. The count must still be 3
        // after the refusal, which a reader that cleared or partly filled its output before
        // finding the fault would fail.
        desc.emitters.resize(3);
        std::string error;
        EXPECT_FALSE(Read(c.text, desc, error)) << c.text;
        // Only a part of the message is compared, so its wording around that part can change
        // without touching the table.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  gave: " << error;
        EXPECT_EQ(desc.emitters.size(), 3u) << "a refused file leaves the result alone";
    }
}

TEST(EffectReader, RefusesTooMuch) {
    std::string many = "<effect><emitter name='a'><layer>";
    // The loop includes kMaxBursts itself and so writes one burst more than the limit, the
    // smallest number that must be refused.
    for (int i = 0; i <= kMaxBursts; ++i) many += "<burst count='1'/>";
    many += "</layer></emitter></effect>";
    // One byte over the size limit. The nine characters of <effect/> replace nine spaces, so the
    // length stays the same, and white space after the root element is legal XML. The size is
    // therefore the only reason to refuse this text.
    std::string big(kMaxEffectFileBytes + 1, ' ');
    big.replace(0, 9, "<effect/>");
    struct Case {
        const std::string* text;
        const char* message;
    } cases[] = {{&many, "too many bursts"}, {&big, "larger than"}};
    for (const Case& c : cases) {
        SEffectDesc desc;
        std::string error;
        EXPECT_FALSE(Read(*c.text, desc, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    SEffectDesc desc;
    // A null pointer with length zero must be refused like any other empty input, without being
    // read.
    EXPECT_FALSE(ReadEffect(nullptr, 0, desc, error));
}
