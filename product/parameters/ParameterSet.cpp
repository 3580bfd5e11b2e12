/*
 * Builds the product's parameters from the shared ranges in ParameterRanges.h, pairing each with
 * its display unit, its knob curve and its widget size, and then collects them into the group the
 * framework reads. The helpers in the anonymous namespace turn one range into the traits form each
 * kind of parameter takes. The members are initialised in their declaration order in
 * ParameterSet.h, and the group comes last, so every pointer it takes is to a parameter already
 * built.
 */
#include "product/parameters/ParameterSet.h"

#include "framework/parameters/Units.h"
#include "product/parameters/ParameterRanges.h"
#include "resources/ProductConstants.h"

namespace
{
    // Mod Depth shares the stereo curve: 0..3 with 100% in the middle of the knob.
    const float modDepthExponent = tovik::stereoExponent;

    juce::ParameterID id (const char* identifier)
    {
        // Every parameter carries the JUCE version hint 1.
        return { identifier, 1 };
    }

    tovik::ComponentSettings knob (const juce::String& shortName, int width, int height)
    {
        // Fills only the first text; toggles use the second for an on state.
        return { shortName, {}, width, height };
    }

    tovik::ComponentSettings toggle (const juce::String& offText, const juce::String& onText = {})
    {
        // Every switch is 27 by 27; onText stays empty unless a switch passes a second icon, as
        // Mix Lock does.
        return { offText, onText, 27, 27 };
    }

    tovik::Unit percent (const tovik::ValueRemapSpec& spec = {})
    {
        // All percent displays share the same detail::percent call and differ only in the remap
        // spec.
        return tovik::Units::detail::percent (spec, 3);
    }

    tovik::ValueRemapSpec curve (float k)
    {
        // Every curved knob goes through variableExp with its exponent k; uncurved ones pass a
        // default spec to percent.
        return tovik::ValueRemapSpec::variableExp (k);
    }

    // Traits picks the float kind: plain, linked or synced.
    template <typename Traits>
    Traits floatSpec (const ParameterRange& range, tovik::Unit unit)
    {
        // The argument order is start, end, default, unit, matching the ParameterRange fields.
        return Traits (range.start, range.end, range.defaultValue, std::move (unit));
    }

    tovik::ParameterTraits::Int intSpec (const ParameterRange& range)
    {
        using parameterRanges::whole;
        // whole truncates, so stages gets 1, 24 and a default of 24.
        return { whole (range.start), whole (range.end), whole (range.defaultValue) };
    }

    tovik::ParameterTraits::Bool boolSpec (const ParameterRange& range)
    {
        // On by default when the range's default is 0.5 or more: sizeLink (1) starts on, and every
        // other switch (0) starts off.
        return { parameterRanges::isOnByDefault (range) };
    }

    namespace R = parameterRanges;
} // namespace

// Each identifier literal here must equal the identifier field of the range passed beside it,
// since presets and host automation key on it; distance and spread take the linked traits, predly
// and dly the synced ones.
ParameterSet::ParameterSet()
    : inWidth (id ("inWidth"), "Input Width", knob ("Width", 68, 45), floatSpec<FloatTraits> (R::inWidth, percent())),
      hiCut (id ("hiCut"), "High Cut", knob ({}, 68, 45), floatSpec<FloatTraits> (R::hiCut, tovik::frequencyUnit)),
      loCut (id ("loCut"), "Low Cut", knob ({}, 68, 45), floatSpec<FloatTraits> (R::loCut, tovik::frequencyUnit)),
      stages (id ("stages"), "Stages", knob ({}, 62, 92), intSpec (R::stages)),
      shape (id ("shape"), "Shape", knob ({}, 62, 92), floatSpec<FloatTraits> (R::shape, tovik::Units::rawCompact (3))),
      distance (id ("distance"), "Distance", knob ({}, 60, 45),
                floatSpec<LinkedFloatTraits> (R::distance, percent (curve (tovik::sizeExponent)))),
      spread (id ("spread"), "Spread", knob ({}, 60, 45),
              floatSpec<LinkedFloatTraits> (R::spread, percent (curve (tovik::sizeExponent)))),
      sizeLink (id ("sizeLink"), "Distance/Spread Link", toggle (tovik::sizeLinkIcon), boolSpec (R::sizeLink)),
      stereo (id ("stereo"), "Stereo", knob ({}, 60, 45),
              floatSpec<FloatTraits> (R::stereo, percent (curve (tovik::stereoExponent)))),
      inertia (id ("inertia"), "Inertia", knob ({}, 60, 45),
               floatSpec<FloatTraits> (R::inertia, tovik::Units::rawExp (tovik::inertiaExponent, 2))),
      fb (id ("fb"), "Feedback", knob ({}, 62, 92), floatSpec<FloatTraits> (R::fb, percent())),
      fbPol (id ("fbPol"), "Feedback Polarity", toggle (tovik::polarityIcon), boolSpec (R::fbPol)),
      xFb (id ("xFb"), "Cross-Feedback", toggle (tovik::crossFeedbackIcon), boolSpec (R::xFb)),
      inf (id ("inf"), "Infinite", toggle (tovik::infiniteIcon), boolSpec (R::inf)),
      freeze (id ("freeze"), "Freeze", toggle (tovik::freezeIcon), boolSpec (R::freeze)),
      predly (id ("predly"), "Predelay", knob ({}, 62, 45),
              floatSpec<SyncedFloatTraits> (R::predly, tovik::Units::detail::s (curve (tovik::delayTimeExponent)))),
      dly (id ("dly"), "Delay", knob ({}, 62, 45),
           floatSpec<SyncedFloatTraits> (R::dly, tovik::Units::detail::s (curve (tovik::delayTimeExponent)))),
      dlySync (id ("dlySync"), "Delay Sync", toggle (tovik::syncIcon), boolSpec (R::dlySync)),
      dlyLink (id ("dlyLink"), "Delay Link", toggle (tovik::delayLinkIcon), boolSpec (R::dlyLink)),
      modRate (id ("modRate"), "Mod Rate", knob ("Rate", 62, 92), floatSpec<FloatTraits> (R::modRate, tovik::frequencyUnit)),
      modDepth (id ("modDepth"), "Mod Depth", knob ("Depth", 62, 92),
                floatSpec<FloatTraits> (R::modDepth, percent (curve (modDepthExponent)))),
      loGain (id ("loGain"), "Low Gain", knob ("Low", 58, 45),
              floatSpec<FloatTraits> (R::loGain, tovik::Units::rawExp (tovik::dampingGainExponent, 2))),
      midGain (id ("midGain"), "Mid Gain", knob ("Mid", 58, 45),
               floatSpec<FloatTraits> (R::midGain, tovik::Units::rawExp (tovik::dampingGainExponent, 2))),
      hiGain (id ("hiGain"), "High Gain", knob ("High", 58, 45),
              floatSpec<FloatTraits> (R::hiGain, tovik::Units::rawExp (tovik::dampingGainExponent, 2))),
      loFreq (id ("loFreq"), "Low Freq", knob ({}, 68, 45), floatSpec<FloatTraits> (R::loFreq, tovik::frequencyUnit)),
      hiFreq (id ("hiFreq"), "High Freq", knob ({}, 68, 45), floatSpec<FloatTraits> (R::hiFreq, tovik::frequencyUnit)),
      mix (id ("mix"), "Mix", knob ({}, 62, 92), floatSpec<FloatTraits> (R::mix, percent())),
      mixLock (id ("mixLock"), "Mix Lock", toggle (tovik::padlockIcon, tovik::lockIcon), boolSpec (R::mixLock)),
      outGain (id ("outGain"), "Output Gain", knob ("Gain", 68, 45),
               floatSpec<FloatTraits> (R::outGain, tovik::Units::detail::gainDB (curve (tovik::outputGainExponent)))),
      group ("Parameters",
             "Parameters",
             {
                 { &inWidth }, { &hiCut }, { &loCut }, { &stages }, { &shape }, { &distance }, { &spread }, { &sizeLink },
                 { &stereo }, { &inertia }, { &fb }, { &fbPol }, { &xFb }, { &inf }, { &freeze }, { &predly }, { &dly },
                 { &dlySync }, { &dlyLink }, { &modRate }, { &modDepth }, { &loGain }, { &midGain }, { &hiGain },
                 { &loFreq }, { &hiFreq }, { &mix }, { &mixLock }, { &outGain },
             })
{
}

// The framework's parameter manager asks for the product's set through this.
std::unique_ptr<tovik::ParameterSetBase> tovik::createProductParameterSet()
{
    // The framework receives sole ownership of a freshly built set.
    return std::make_unique<ParameterSet>();
}
