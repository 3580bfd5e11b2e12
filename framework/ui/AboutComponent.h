#pragma once

#include "framework/ui/DocumentOpener.h"
#include "framework/ui/IconTextButton.h"
#include "framework/ui/Label.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovik
{

//==============================================================================
/** The overlay the top bar shows when its logo is clicked: the plug-in's version, format, system and
    architecture, a notice of rights, and links to the web site, the user manual and a support mail, over a
    background of wave lines in the scheme's colours. Message thread only.
*/
class AboutComponent : public juce::Component
{
public:
    /** How the panel reaches outside the plug-in; tests put their own in place before clicking. */
    struct Links
    {
        /** Opens a document's URL with the desktop's opener; calls its second argument (on the message thread)
            with whether that worked. The panel's own opener no longer answers once the panel has gone.
        */
        std::function<void (const juce::URL&, std::function<void (bool)>)> openDocument;

        /** Opens a web or mail address in the user's browser or mail program. */
        std::function<void (const juce::URL&)> openInBrowser;
    };

    //==============================================================================
    /** The wave lines behind the panel. */
    class GraphicsComponent : public juce::Component
    {
    public:
        GraphicsComponent();
        void paint (juce::Graphics& g) override;

    private:
        juce::Path path;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicsComponent)
    };

    //==============================================================================
    AboutComponent();
    ~AboutComponent() override;

    void resized() override;
    void colourChanged() override;

    /** "User Manual": the local manual through the desktop's opener, else (or when that fails) the download
        address in the browser.
    */
    void openUserManual();

    /** "Contact Support": a mail to support with the device, system and plug-in filled in. */
    void composeSupportMail();

    /** The web button: the maker's web site. */
    void openWebSite();

    /** Where the links go; the desktop's own by default. */
    Links links;

    /** Gives the button its icon from SVG data in the colours: normal, a little lighter (darker on a dark colour)
        under the mouse, pressed while down; its text takes the normal colour. Data that does not parse gives an
        empty image.
    */
    static void setButtonIcon (juce::Colour normal, juce::Colour pressed, juce::DrawableButton& button,
                               const char* svgData, int svgSize);

private:
    // The tests' view of the parts (defined with the tests).
    friend struct KitProbe;

    GraphicsComponent background;
    tovik::Label versionLabel;
    tovik::Label noticeLabel;
    IconTextButton manualButton;
    IconTextButton supportButton;
    IconTextButton webButton;
    juce::FlexBox labelColumn, buttonColumn, outerColumn;
    DocumentOpener documentOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace tovik
