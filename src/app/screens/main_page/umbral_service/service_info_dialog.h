#pragma once

class QWidget;
class VTModal;
class VeltraneTenantAccess;

// Opens the details of `service` over `context`'s window as texts the user can select and copy.
VTModal *showServiceInfoDialog(QWidget *context, const VeltraneTenantAccess &service);
