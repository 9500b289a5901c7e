#pragma once

#include <QCoro/QCoroTask>

// Runs `task` on without anyone awaiting it. A failure it ends with is logged, since nobody else
// would see it; an abandoned request is the ordinary end of work cut off by a lost connection.
void startDetached(QCoro::Task<> task);
