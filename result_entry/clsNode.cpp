// The result document's save.
#include "clsNode.h"

#include "ResultDocumentStore.h"

#include "core/Connections.h"

namespace orvane {

Result<> clsNode::SaveNode()
{
    Result<> outcome;
    {
        ConnectionUse use{DataConnectionName};
        if (!use.ok())
            return Result<>::failed(use.message());
        outcome = ResultDocumentStore(use.database()).save(*this);
    }
    if (outcome.ok())
        CloseDataConnection();
    return outcome;
}

} // namespace orvane
