/*
 * Builds the editor's panel tree once. Each parameter's widget first gets its look-and-feel, then
 * small builder helpers nest FlexPanels into six titled sections in a row above a display row, all
 * held in mainPanel inside content. PanelOptions chains setters on one Options value, widget() and
 * nested() make the two kinds of Item, and panel() wraps items and options into a shared panel.
 * Widgets come from widgetOf, so a parameter without a widget yields an item with a null component
 * rather than no item. The two section panels kept as members are marked before mainPanel lays
 * out, and the meters and tooltip bar are added last.
 */
#include "editor/VerbAudioProcessorEditor.h"

#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"

namespace
{
using Panel = tovik::FlexPanel;
using Item = tovik::FlexPanel::Item;
using Options = tovik::FlexPanel::Options;
using Direction = juce::FlexBox::Direction;
using Justify = juce::FlexBox::JustifyContent;
using Align = juce::FlexBox::AlignItems;

/** Options of a panel: a row unless said otherwise. */
struct PanelOptions
{
    // Starts as a default-constructed FlexPanel::Options. Each setter below changes only its own
    // fields and returns the builder so calls chain, and a later call of the same setter
    // overwrites an earlier one.
    Options options;

    PanelOptions& column() { options.direction = Direction::column; return *this; }
    PanelOptions& justify (Justify j) { options.justifyContent = j; return *this; }
    PanelOptions& align (Align a) { options.alignItems = a; return *this; }
    PanelOptions& gap (float g) { options.gap = g; return *this; }
    // Insets are whole pixels, given in the order left, right, top, bottom, unlike the float gap.
    PanelOptions& insets (int left, int right, int top, int bottom)
    {
        options.insetLeft = left;
        options.insetRight = right;
        options.insetTop = top;
        options.insetBottom = bottom;
        return *this;
    }
    // Grow and shrink are applied to every item of the panel. The damping filter control and the
    // size visualiser use 1, 1 so they take the free space of their panels.
    PanelOptions& itemFlex (float grow, float shrink)
    {
        options.itemFlexGrow = grow;
        options.itemFlexShrink = shrink;
        return *this;
    }

    /** The options every section shares: caption underline (Input and Output turn its line off), title at the left
        with its own border.
    */
    PanelOptions& section()
    {
        options.captionUnderline = true;
        options.titleJustification = juce::Justification::left;
        options.titleBorder = juce::BorderSize<int> (0, 3, 1, 3);
        return *this;
    }
};

// An item that is a leaf component, with no nested panel and no margin unless one is given.
Item widget (juce::Component* component, juce::FlexItem::Margin margin = {})
{
    return { component, nullptr, margin };
}

// An item that holds a nested panel and no component. The shared pointer lets one panel be both a
// member (inputPanel, outputPanel) and an item.
Item nested (std::shared_ptr<Panel> panel)
{
    return { nullptr, std::move (panel), {} };
}

// Unwraps the builder to its Options. The title defaults to empty, which every panel without
// section() uses.
std::shared_ptr<Panel> panel (std::vector<Item> items, PanelOptions options, const juce::String& title = {})
{
    return std::make_shared<Panel> (std::move (items), title, nullptr, options.options);
}

/** Margin (left, right, top, bottom). */
juce::FlexItem::Margin margin (float left, float right, float top, float bottom)
{
    // Fills the fields by name so callers give left, right, top, bottom, rather than the top,
    // right, bottom, left order of Margin's own four-value constructor.
    juce::FlexItem::Margin m;
    m.left = left;
    m.right = right;
    m.top = top;
    m.bottom = bottom;
    return m;
}
} // namespace

void VerbAudioProcessorEditor::buildLayout()
{
    auto& p = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();
    // Null when a parameter has no widget in this editor. Each use below either tests the result
    // or passes it on into an item.
    const auto w = [this] (const tovik::ParameterBase& parameter) { return widgetOf (parameter); };

    // Parameters without a widget are skipped, so a missing widget never causes a null dereference
    // here.
    const auto dress = [&w] (juce::LookAndFeel& widgetLookAndFeel, std::initializer_list<const tovik::ParameterBase*> parameters)
    {
        for (const auto* parameter : parameters)
            if (auto* component = w (*parameter))
                component->setLookAndFeel (&widgetLookAndFeel);
    };

    // Fifteen parameters share the box slider style, and most of the others get a look-and-feel of
    // their own. switchColourScheme later pushes the scheme into every one of these
    // look-and-feels.
    dress (boxSliderLookAndFeel, { &p.predly, &p.dly, &p.distance, &p.spread, &p.stereo, &p.inertia, &p.hiCut, &p.loCut,
                                   &p.inWidth, &p.loFreq, &p.hiFreq, &p.loGain, &p.midGain, &p.hiGain, &p.outGain });
    dress (diffusionSliderLookAndFeel, { &p.shape });
    dress (stagesSliderLookAndFeel, { &p.stages });
    dress (feedbackSliderLookAndFeel, { &p.fb });
    dress (mixSliderLookAndFeel, { &p.mix });
    dress (modRateSliderLookAndFeel, { &p.modRate });
    dress (modDepthSliderLookAndFeel, { &p.modDepth });
    dress (tinyIconButtonLookAndFeel, { &p.mixLock });
    dress (iconButtonLookAndFeel, { &p.sizeLink, &p.dlyLink, &p.dlySync, &p.fbPol, &p.xFb, &p.inf, &p.freeze });

    // Output Gain's widget carries a neutral value of 0.5 and High Cut's a value of 1.0, stored as
    // a component property under tovik::neutral.
    if (auto* outGain = w (p.outGain))
        outGain->getProperties().set (tovik::neutral, 0.5);

    if (auto* hiCut = w (p.hiCut))
        hiCut->getProperties().set (tovik::neutral, 1.0);

    // Kept as a member, like outputPanel, so its caption underline can be turned off further down.
    // Its three widgets stack in a column 2 px apart.
    inputPanel = panel ({ widget (w (p.inWidth)), widget (w (p.hiCut)), widget (w (p.loCut)) },
                        PanelOptions().column().gap (2.0f).section(), "Input");

    // Three rows are stacked: stages with shape, then distance, sizeLink and spread aligned to the
    // bottom, then stereo with inertia. spaceBetween pushes each row's first and last widget to
    // the row's ends.
    auto diffusion = panel ({ nested (panel ({ widget (w (p.stages)), widget (w (p.shape)) },
                                             PanelOptions().justify (Justify::spaceBetween).insets (0, 0, 4, 4))),
                              nested (panel ({ widget (w (p.distance)), widget (w (p.sizeLink)), widget (w (p.spread)) },
                                             PanelOptions().justify (Justify::spaceBetween).align (Align::flexEnd).gap (1.0f))),
                              nested (panel ({ widget (w (p.stereo)), widget (w (p.inertia)) },
                                             PanelOptions().justify (Justify::spaceBetween).insets (0, 0, 3, 0))) },
                            PanelOptions().column().section(), "Diffusion");

    // The feedback knob sits between two button columns, polarity and cross-feedback on its left
    // and Infinite and Freeze on its right, all aligned to the row's top.
    auto feedbackRow = panel ({ nested (panel ({ widget (w (p.fbPol)), widget (w (p.xFb)) },
                                               PanelOptions().column().insets (0, 0, 4, 4).gap (0.5f))),
                                nested (panel ({ widget (w (p.fb)) }, PanelOptions().column())),
                                nested (panel ({ widget (w (p.inf)), widget (w (p.freeze)) },
                                               PanelOptions().column().insets (0, 0, 4, 4).gap (0.5f))) },
                              PanelOptions().align (Align::flexStart).insets (0, 0, 4, 0).gap (2.0f));

    // The sync button comes first, then predelay over delay, then a column with the link button
    // between the two link indicators. The indicators' negative right margins and the upper one's
    // 26 px top margin position them against that column.
    auto delayRow = panel ({ nested (panel ({ widget (w (p.dlySync)) },
                                            PanelOptions().column().align (Align::flexStart).insets (0, 4, 46, 0))),
                             nested (panel ({ widget (w (p.predly)), widget (w (p.dly)) },
                                            PanelOptions().column().insets (0, 0, 4, 4).gap (1.5f))),
                             nested (panel ({ widget (&upperLinkIndicator, margin (0.0f, -8.0f, 26.0f, 0.0f)),
                                              widget (w (p.dlyLink), margin (4.0f, 0.0f, 1.0f, 1.0f)),
                                              widget (&lowerLinkIndicator, margin (0.0f, -8.0f, 0.0f, 0.0f)) },
                                            PanelOptions().column().align (Align::flexStart))) },
                           PanelOptions().align (Align::flexStart));

    // Loop stacks the feedback row over the delay row, with 2 px side insets and the shared
    // section styling.
    auto loop = panel ({ nested (feedbackRow), nested (delayRow) },
                       PanelOptions().column().insets (2, 2, 0, 0).section(), "Loop");

    // The rate knob gets 4 px above and below, in addition to the column's 0.5 px gap.
    auto mod = panel ({ widget (w (p.modRate), margin (0.0f, 0.0f, 4.0f, 4.0f)), widget (w (p.modDepth)) },
                      PanelOptions().column().gap (0.5f).section(), "Mod");

    // The damping filter control fills its own row over three gain knobs and a centred pair of
    // frequency knobs.
    auto damping = panel ({ nested (panel ({ widget (&dampingFilterControl) },
                                           PanelOptions().insets (3, 3, 7, 2).itemFlex (1.0f, 1.0f))),
                            nested (panel ({ widget (w (p.loGain)), widget (w (p.midGain)), widget (w (p.hiGain)) },
                                           PanelOptions().insets (3, 3, 4, 3).gap (1.0f))),
                            nested (panel ({ widget (w (p.loFreq)), widget (w (p.hiFreq)) },
                                           PanelOptions().justify (Justify::center).gap (4.0f))) },
                          PanelOptions().column().section(), "Damping");

    outputPanel = panel ({ widget (w (p.mix), margin (0.0f, 0.0f, 4.0f, 2.0f)), widget (w (p.outGain)) },
                         PanelOptions().column().gap (0.75f).section(), "Output");

    // The six sections line up at the top of one row, 6 px apart and 9 px in from both sides. The
    // display row below uses the same 9 px side insets.
    auto sectionsRow = panel ({ nested (inputPanel), nested (diffusion), nested (loop), nested (mod), nested (damping),
                                nested (outputPanel) },
                              PanelOptions().align (Align::flexStart).insets (9, 9, 0, 0).gap (6.0f));

    auto displayRow = panel ({ widget (&sizeVisualiser) }, PanelOptions().insets (9, 9, 4, 0).itemFlex (1.0f, 1.0f));

    // Plain Options rather than the builder: the outer column gets only the header background,
    // with no section styling.
    Options mainOptions;
    mainOptions.direction = Direction::column;
    mainOptions.headerBackground = true;
    mainPanel.setItems ({ nested (sectionsRow), nested (displayRow) }, mainOptions);

    // These properties are set on the panels after section() turned captionUnderline on for them,
    // and before layoutItems() runs.
    inputPanel->getProperties().set (tovik::noCaptionUnderline, true);
    outputPanel->getProperties().set (tovik::noCaptionUnderline, true);

    mainPanel.layoutItems();

    content.addAndMakeVisible (mainPanel);

    // Mix Lock goes onto content itself and is not an item of any panel.
    if (auto* mixLock = w (p.mixLock))
        content.addAndMakeVisible (mixLock);

    // The meters are children of mainPanel but not among its items. The tooltip bar is a child of
    // content, beside mainPanel.
    mainPanel.addAndMakeVisible (inputMeter);
    mainPanel.addAndMakeVisible (outputMeter);
    content.addAndMakeVisible (tooltipBar);
}
