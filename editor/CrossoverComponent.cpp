#include "editor/CrossoverComponent.h"

CrossoverComponent::CrossoverComponent() = default;

CrossoverComponent::~CrossoverComponent() = default;

void CrossoverComponent::mouseEnter (const juce::MouseEvent& event)
{
    TovikComponent::mouseEnter (event);
    repaint();
}

void CrossoverComponent::mouseExit (const juce::MouseEvent& event)
{
    TovikComponent::mouseExit (event);
    repaint();
}

void CrossoverComponent::mouseDown (const juce::MouseEvent& event)
{
    dragger.startDraggingComponent (this, event);

    if (onDragStart)
        onDragStart (*this);
}

void CrossoverComponent::mouseDrag (const juce::MouseEvent& event)
{
    dragger.dragComponent (this, event, &constrainer);

    if (onDrag)
        onDrag (*this);
}

void CrossoverComponent::mouseUp (const juce::MouseEvent&)
{
    if (onDragEnd)
        onDragEnd (*this);
}

void CrossoverComponent::resized()
{
    // All of the height must stay inside the control and half the width on either side: the handle only moves
    // sideways, and its centre reaches both edges.
    constrainer.setMinimumOnscreenAmounts (getHeight(), getWidth() / 2, getHeight(), getWidth() / 2);
}
