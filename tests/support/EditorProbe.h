#pragma once

#include "editor/DampingFilterControl.h"
#include "editor/VerbAudioProcessorEditor.h"

#include <memory>
#include <vector>

/** The pieces of the product's editor and of its damping control that tests find, drive and read, kept out of their
    public interface (each names this struct its friend). */
struct EditorProbe
{
    //==============================================================================
    /** The component every child but the background lives in, in design coordinates. */
    static juce::Component& content (VerbAudioProcessorEditor& e) noexcept { return e.content; }
    static tovik::TopBar& topBar (VerbAudioProcessorEditor& e) noexcept { return e.topBar; }
    static tovik::FlexPanel& mainPanel (VerbAudioProcessorEditor& e) noexcept { return e.mainPanel; }
    static tovik::TooltipDisplayComponent& tooltipBar (VerbAudioProcessorEditor& e) noexcept { return e.tooltipBar; }
    static tovik::BackgroundComponent& background (VerbAudioProcessorEditor& e) noexcept { return e.background; }
    static SizeVisualiser& sizeVisualiser (VerbAudioProcessorEditor& e) noexcept { return e.sizeVisualiser; }
    static DampingFilterControl& dampingFilterControl (VerbAudioProcessorEditor& e) noexcept { return e.dampingFilterControl; }
    static tovik::VerbLevelMeter& inputMeter (VerbAudioProcessorEditor& e) noexcept { return e.inputMeter; }
    static tovik::VerbLevelMeter& outputMeter (VerbAudioProcessorEditor& e) noexcept { return e.outputMeter; }
    static std::shared_ptr<tovik::FlexPanel> inputPanel (const VerbAudioProcessorEditor& e) { return e.inputPanel; }
    static std::shared_ptr<tovik::FlexPanel> outputPanel (const VerbAudioProcessorEditor& e) { return e.outputPanel; }
    static std::shared_ptr<tovik::FlexPanel> iconStrip (const VerbAudioProcessorEditor& e) { return e.iconStrip; }

    /** The pieces the editor's timer updates while the editor is showing. */
    static const std::vector<tovik::TimerUpdateableMixin*>& timerUpdateables (const VerbAudioProcessorEditor& e) noexcept
    {
        return e.timerUpdateables;
    }

    /** One tick of the editor's timer, as the timer runs it (nothing while the editor is not showing). */
    static void runTimerTick (VerbAudioProcessorEditor& e) { e.timerCallback(); }

    //==============================================================================
    static CrossoverComponent& lowCrossover (DampingFilterControl& c) noexcept { return c.loFreq.widget; }
    static CrossoverComponent& highCrossover (DampingFilterControl& c) noexcept { return c.hiFreq.widget; }
    static tovik::InvisibleSlider& lowBand (DampingFilterControl& c) noexcept { return c.loGain.widget; }
    static tovik::InvisibleSlider& midBand (DampingFilterControl& c) noexcept { return c.midGain.widget; }
    static tovik::InvisibleSlider& highBand (DampingFilterControl& c) noexcept { return c.hiGain.widget; }
};
