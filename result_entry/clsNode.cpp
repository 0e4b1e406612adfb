// The result document's save.
#include "clsNode.h"

#include "ResultDocumentStore.h"

#include "core/Connections.h"

namespace orvane {

Result<> clsNode::SaveNode()
{
    // A failed save leaves the connection open for the screen's next try.
    const Result<> outcome = withData([this](QSqlDatabase db) { return ResultDocumentStore(db).save(*this); },
                                      AfterData::LeaveOpen);
    if (outcome.ok())
        CloseDataConnection();
    return outcome;
}

} // namespace orvane
