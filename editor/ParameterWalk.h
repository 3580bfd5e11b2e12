#pragma once

#include "framework/parameters/ParameterGroup.h"

/** Calls the function with every parameter of the group tree, in entry order, sub-groups walked in place. */
template <typename Function>
void forEachParameterOf (tovik::ParameterGroup& group, Function&& function)
{
    for (auto& entry : group.entries)
    {
        if (entry.parameter != nullptr)
            function (*entry.parameter);
        else if (entry.subgroup != nullptr)
            forEachParameterOf (*entry.subgroup, function);
    }
}
