#pragma once
// Sending a worker on from an object it has just reached. The arrival
// processing loads the object's yield onto the worker after the object's
// own arrival hook, so a worker released inside the hook could already be
// on its way to another task and get that task's goods overwritten. This
// releases it on the object's next update instead, and only when it still
// stands at the object.

class CGameObject;
class CWorker;

void ReleaseAfterArrival(CGameObject* at, CWorker* worker);
