#pragma once

#include "framework/ui/VerbLookAndFeel.h"

// The product's knob and icon-button looks. Each is the product look as it stands; their own pictures (the knobs'
// indicators, the icon glyphs) come with the looks' own work.

class DiffusionSliderLookAndFeel : public tovik::VerbLookAndFeel
{
};

class StagesSliderLookAndFeel : public tovik::VerbLookAndFeel
{
};

class FeedbackSliderLookAndFeel : public tovik::VerbLookAndFeel
{
};

class MixSliderLookAndFeel : public tovik::VerbLookAndFeel
{
};

class ModRateSliderLookAndFeel : public tovik::VerbLookAndFeel
{
};

class ModDepthSliderLookAndFeel : public tovik::VerbLookAndFeel
{
};

class IconButtonLookAndFeel : public tovik::VerbLookAndFeel
{
};

class BorderlessIconButtonLookAndFeel : public tovik::VerbLookAndFeel
{
};

class TinyIconButtonLookAndFeel : public BorderlessIconButtonLookAndFeel
{
};
