#include "product/parameters/ParameterSet.h"

#include "framework/parameters/Units.h"
#include "resources/ProductConstants.h"

namespace
{
    // Mod Depth shares the stereo curve: 0..3 with 100% in the middle of the knob.
    const float modDepthExponent = tovik::stereoExponent;

    juce::ParameterID id (const char* identifier)
    {
        return { identifier, 1 };
    }

    tovik::ComponentSettings knob (const juce::String& shortName, int width, int height)
    {
        return { shortName, {}, width, height };
    }

    tovik::ComponentSettings toggle (const juce::String& offText, const juce::String& onText = {})
    {
        return { offText, onText, 27, 27 };
    }

    tovik::Unit percent (const tovik::ValueRemapSpec& spec = {})
    {
        return tovik::Units::detail::percent (spec, 3);
    }

    tovik::ValueRemapSpec curve (float k)
    {
        return tovik::ValueRemapSpec::variableExp (k);
    }

    template <typename Traits>
    Traits floatSpec (float start, float end, float defaultValue, tovik::Unit unit)
    {
        return Traits (start, end, defaultValue, std::move (unit));
    }
} // namespace

ParameterSet::ParameterSet()
    : inWidth (id ("inWidth"), "Input Width", knob ("Width", 68, 45), floatSpec<FloatTraits> (-1.0f, 1.0f, 0.0f, percent())),
      hiCut (id ("hiCut"), "High Cut", knob ({}, 68, 45), floatSpec<FloatTraits> (20.0f, 20000.0f, 20000.0f, tovik::frequencyUnit)),
      loCut (id ("loCut"), "Low Cut", knob ({}, 68, 45), floatSpec<FloatTraits> (20.0f, 20000.0f, 20.0f, tovik::frequencyUnit)),
      stages (id ("stages"), "Stages", knob ({}, 62, 92), tovik::ParameterTraits::Int { 1, 24, 24 }),
      shape (id ("shape"), "Shape", knob ({}, 62, 92), floatSpec<FloatTraits> (0.0f, 1.0f, 0.5f, tovik::Units::rawCompact (3))),
      distance (id ("distance"), "Distance", knob ({}, 60, 45),
                floatSpec<LinkedFloatTraits> (0.01f, 3.0f, 1.0f, percent (curve (tovik::sizeExponent)))),
      spread (id ("spread"), "Spread", knob ({}, 60, 45),
              floatSpec<LinkedFloatTraits> (0.01f, 3.0f, 1.0f, percent (curve (tovik::sizeExponent)))),
      sizeLink (id ("sizeLink"), "Distance/Spread Link", toggle (tovik::sizeLinkIcon), tovik::ParameterTraits::Bool { true }),
      stereo (id ("stereo"), "Stereo", knob ({}, 60, 45),
              floatSpec<FloatTraits> (0.0f, 3.0f, 1.0f, percent (curve (tovik::stereoExponent)))),
      inertia (id ("inertia"), "Inertia", knob ({}, 60, 45),
               floatSpec<FloatTraits> (0.0f, 5.0f, 0.5f, tovik::Units::rawExp (tovik::inertiaExponent, 2))),
      fb (id ("fb"), "Feedback", knob ({}, 62, 92), floatSpec<FloatTraits> (0.0f, 1.0f, 0.0f, percent())),
      fbPol (id ("fbPol"), "Feedback Polarity", toggle (tovik::polarityIcon), tovik::ParameterTraits::Bool { false }),
      xFb (id ("xFb"), "Cross-Feedback", toggle (tovik::crossFeedbackIcon), tovik::ParameterTraits::Bool { false }),
      inf (id ("inf"), "Infinite", toggle (tovik::infiniteIcon), tovik::ParameterTraits::Bool { false }),
      freeze (id ("freeze"), "Freeze", toggle (tovik::freezeIcon), tovik::ParameterTraits::Bool { false }),
      predly (id ("predly"), "Predelay", knob ({}, 62, 45),
              floatSpec<SyncedFloatTraits> (0.0f, 2.0f, 0.05f, tovik::Units::detail::s (curve (tovik::delayTimeExponent)))),
      dly (id ("dly"), "Delay", knob ({}, 62, 45),
           floatSpec<SyncedFloatTraits> (0.0f, 2.0f, 0.05f, tovik::Units::detail::s (curve (tovik::delayTimeExponent)))),
      dlySync (id ("dlySync"), "Delay Sync", toggle (tovik::syncIcon), tovik::ParameterTraits::Bool { false }),
      dlyLink (id ("dlyLink"), "Delay Link", toggle (tovik::delayLinkIcon), tovik::ParameterTraits::Bool { false }),
      modRate (id ("modRate"), "Mod Rate", knob ("Rate", 62, 92), floatSpec<FloatTraits> (0.1f, 10.0f, 1.0f, tovik::frequencyUnit)),
      modDepth (id ("modDepth"), "Mod Depth", knob ("Depth", 62, 92),
                floatSpec<FloatTraits> (0.0f, 3.0f, 0.5f, percent (curve (modDepthExponent)))),
      loGain (id ("loGain"), "Low Gain", knob ("Low", 58, 45),
              floatSpec<FloatTraits> (0.1f, 1.0f, 1.0f, tovik::Units::rawExp (tovik::dampingGainExponent, 2))),
      midGain (id ("midGain"), "Mid Gain", knob ("Mid", 58, 45),
               floatSpec<FloatTraits> (0.1f, 1.0f, 1.0f, tovik::Units::rawExp (tovik::dampingGainExponent, 2))),
      hiGain (id ("hiGain"), "High Gain", knob ("High", 58, 45),
              floatSpec<FloatTraits> (0.1f, 1.0f, 1.0f, tovik::Units::rawExp (tovik::dampingGainExponent, 2))),
      loFreq (id ("loFreq"), "Low Freq", knob ({}, 68, 45), floatSpec<FloatTraits> (20.0f, 20000.0f, 300.0f, tovik::frequencyUnit)),
      hiFreq (id ("hiFreq"), "High Freq", knob ({}, 68, 45), floatSpec<FloatTraits> (20.0f, 20000.0f, 3000.0f, tovik::frequencyUnit)),
      mix (id ("mix"), "Mix", knob ({}, 62, 92), floatSpec<FloatTraits> (0.0f, 1.0f, 0.5f, percent())),
      mixLock (id ("mixLock"), "Mix Lock", toggle (tovik::padlockIcon, tovik::lockIcon), tovik::ParameterTraits::Bool { false }),
      outGain (id ("outGain"), "Output Gain", knob ("Gain", 68, 45),
               floatSpec<FloatTraits> (0.001f, 3.981071f, 1.0f, tovik::Units::detail::gainDB (curve (tovik::outputGainExponent)))),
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
