-- The label window and the handheld print service as guarded modules
-- (window numbers 2150-2159), placed where the main menu places them.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain, GroupNo) values
    (2150, 'frmPrintBarcode', 'Print barcode', 1, 1),
    (2151, 'frmPDAPrint2',    'PDA Print',     1, 9);
GO
