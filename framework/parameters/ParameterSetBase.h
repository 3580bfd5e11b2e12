#pragma once

#include "framework/parameters/ParameterGroup.h"

#include <memory>

namespace tovik
{

/** A product's automatable parameters as the framework sees them: one group tree. The product derives its own set
    from this and hands it over through createProductParameterSet(), so that the framework need not include it.
*/
class ParameterSetBase
{
public:
    virtual ~ParameterSetBase() = default;

    /** Every parameter of the set, in the order the host lists them. */
    [[nodiscard]] virtual ParameterGroup& getGroup() noexcept = 0;
};

/** Made by the product, once per plug-in instance, when the parameter manager is built. Defined by the product,
    declared here.
*/
std::unique_ptr<ParameterSetBase> createProductParameterSet();

} // namespace tovik
