/*
 * Saves the current role when constructed and writes it back when destroyed, so nested instances
 * unwind in reverse order.
 */
#include "session/KeepCurrentRole.h"

#include "core/Jex.h"
#include "net/JexNetwork.h"

KeepCurrentRole::KeepCurrentRole() : _saved(JexNetwork::currentRole()) {}

KeepCurrentRole::~KeepCurrentRole() {
    if (JEX && JEX->_network) JEX->_network->_currentRole = _saved;
}
