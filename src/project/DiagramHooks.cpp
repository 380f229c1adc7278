/*
 * Keeps one process-wide diagram factory in a function-local static; setFactory() replaces it and
 * factory() reads it.
 */
#include "DiagramHooks.h"

namespace DiagramHooks {

namespace {
TDiagramFactory &installed()
{
    static TDiagramFactory f;
    return f;
}
} // namespace

void setFactory(TDiagramFactory factory)
{
    installed() = std::move(factory);
}

const TDiagramFactory &factory()
{
    return installed();
}

} // namespace DiagramHooks
