"""APEX application 100 of the demo: Employee Self Service, parsing schema HRM."""

WS = "ACME_HR"
APP = 100
APP_NAME = "Employee Self Service"
UPD_BY = "ANNA.KOWALSKI@ACME.EXAMPLE"

_next = [31864501427630200]


def nid():
    _next[0] += 137
    return _next[0]


PAGES = {0: "Global Page", 1: "Home", 2: "Employees", 3: "Employee", 4: "Departments", 9999: "Login Page"}


def build(row, obj):
    counts = {p: dict(REGIONS=0, ITEMS=0, BUTTONS=0, COMPUTATIONS=0, VALIDATIONS=0, PROCESSES=0,
                      BRANCHES=0, REPORT_COLUMNS=0) for p in PAGES}

    def base(page=None):
        d = dict(WORKSPACE=WS, APPLICATION_ID=APP, APPLICATION_NAME=APP_NAME)
        if page is not None:
            d.update(PAGE_ID=page, PAGE_NAME=PAGES[page])
        return d

    def put(table, page, counter, **kv):
        d = base(page)
        d.update(kv)
        if page is not None and counter:
            counts[page][counter] += 1
        return row(table, **d)

    # -- page groups
    groups = {}
    for name, desc in [("Administration", "Pages for HR administrators only"),
                       ("Self Service", "Pages every employee may open;\nno salary data is shown here")]:
        gid = nid()
        groups[name] = gid
        put("APEX_APPLICATION_PAGE_GROUPS", None, None, GROUP_ID=gid, PAGE_GROUP_NAME=name,
            PAGE_GROUP_DESCRIPTION=desc, PAGES=None, LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-03-02 10:11:12")

    # -- regions
    regions = {}

    def region(page, name, seq, source_type, source=None, **kv):
        rid = nid()
        regions[(page, name)] = rid
        d = dict(REGION_ID=rid, REGION_NAME=name, DISPLAY_SEQUENCE=seq, SOURCE_TYPE=source_type,
                 REGION_SOURCE=source, TEMPLATE="Standard", TEMPLATE_ID=nid(), DISPLAY_POSITION="Body",
                 DISPLAY_POSITION_CODE="BODY", DISPLAY_COLUMN=None, HEADINGS_TYPE=None,
                 LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 15:40:00", AJAX_ENABLED="Yes",
                 CUSTOMIZATION="Not Customizable By End Users", REGION_CACHING="Not Cached",
                 TRANSLATE_REGION_TITLE="No", ENABLE_CSV_OUTPUT="No", ITEMS=0, BUTTONS=0)
        d.update(kv)
        put("APEX_APPLICATION_PAGE_REGIONS", page, "REGIONS", **d)
        return rid

    region(1, "Welcome", 10, "Static Content",
           "<p>Welcome, &APP_USER.!</p>\n<!-- greeting text is maintained by HR -- do not translate -->\n"
           "<p>Open <a href=\"f?p=&APP_ID.:2:&SESSION.\">Employees</a> to find a colleague.</p>",
           REGION_HEADER_TEXT="<div class=\"t-Alert\">", REGION_FOOTER_TEXT="</div>")
    region(1, "My Team", 20, "Report",
           "select e.employee_id, e.first_name || ' ' || e.last_name as name, e.email\n"
           "  from hrm.employees e\n"
           " where e.department_id = :G_USER_DEPT -- set by the application computation\n"
           "   and e.status = 'A'",
           HEADINGS_TYPE="Column Names (InitCap)", REPORT_TEMPLATE="Standard", REPORT_TEMPLATE_ID=nid(),
           PAGINATION_SCHEME="Row Ranges X to Y", PAGINATION_DISPLAY_POSITION="Bottom - Right",
           MAXIMUM_ROWS_TO_QUERY=500, NUMBER_OF_ROWS_ITEM="P1_ROWS", NO_DATA_FOUND_MESSAGE="No team members found.",
           ON_ERROR_MESSAGE="#SQLERRM#", MAXIMUM_ROW_COUNT=500, CONDITION_TYPE="Item is NOT NULL",
           CONDITION_EXPRESSION1="G_USER_DEPT", REPORT_COLUMN_SOURCE_TYPE="Use Generic Column Names (parse query at runtime only)")
    region(2, "Employees", 10, "Interactive Report",
           "select employee_id, first_name, last_name, email, department_id, hire_date, status\n"
           "  from hrm.employees\n"
           " where (:P2_STATUS is null or status = :P2_STATUS)",
           HEADINGS_TYPE="Column Names (InitCap)")
    region(2, "Breadcrumb", 5, "Breadcrumb", None, DISPLAY_POSITION="Breadcrumb Bar",
           DISPLAY_POSITION_CODE="REGION_POSITION_01", BREADCRUMB_TEMPLATE="Breadcrumb",
           BREADCRUMB_TEMPLATE_ID=nid())
    region(3, "Employee", 10, "Static Content", None, ITEMS=8, BUTTONS=4,
           CONDITION_TYPE="PL/SQL Function Body",
           CONDITION_EXPRESSION1="return apex_authorization.is_authorized('HR_ADMIN'); -- admins only")
    region(4, "Departments", 10, "Report",
           "select d.department_id, d.department_name,\n"
           "       hrm_employee_api.full_name(d.manager_id) as manager,\n"
           "       (select count(*) from hrm.employees e where e.department_id = d.department_id) as headcount,\n"
           "       d.location_code\n"
           "  from hrm.departments d\n"
           " order by d.department_name",
           HEADINGS_TYPE="Custom", REPORT_TEMPLATE="Standard", REPORT_TEMPLATE_ID=nid(),
           PAGINATION_SCHEME="Row Ranges 1-15 16-30 (with set pagination)",
           PAGINATION_DISPLAY_POSITION="Bottom - Right", NO_DATA_FOUND_MESSAGE="no data found",
           REPORT_COLUMN_HEADINGS="Id:Department:Manager:Headcount:Site", BREAKS="No Break",
           ENABLE_CSV_OUTPUT="Yes", CSV_LINK_LABEL="Download", FILENAME="departments.csv",
           SEPARATOR=";", ENCLOSED_BY="\"")
    region(9999, "Sign In", 10, "Static Content", None, ITEMS=2, BUTTONS=1, TEMPLATE="Login")

    # -- items
    items = {}

    def item(page, name, seq, display_as, region_name, **kv):
        iid = nid()
        items[name] = iid
        d = dict(ITEM_ID=iid, ITEM_NAME=name, DISPLAY_SEQUENCE=seq, DISPLAY_AS=display_as,
                 REGION=region_name, REGION_ID=regions[(page, region_name)], ITEM_DATA_TYPE="VARCHAR",
                 SOURCE_USED="Always, replacing any existing value in session state",
                 ITEM_LABEL_TEMPLATE="Optional", ITEM_LABEL_TEMPLATE_ID=nid(), BEGINS_ON_NEW_ROW="Yes",
                 BEGINS_ON_NEW_CELL="Yes", LABEL_ALIGNMENT="Right", ITEM_ALIGNMENT="Left",
                 MAINTAIN_SESSION_STATE="Per Session (Persistent)", ITEM_PROTECTION_LEVEL="Unrestricted",
                 LOV_DISPLAY_EXTRA="Yes", LOV_DISPLAY_NULL="No", LOV_QUERY_RESULT_TRANSLATED="No",
                 ITEM_ELEMENT_WIDTH=30, ITEM_ELEMENT_MAX_LENGTH=4000, ITEM_ELEMENT_HEIGHT=1, COLUMN_SPAN=1,
                 ROW_SPAN=1, LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 15:42:10",
                 COMPONENT_SIGNATURE=str(iid)[-9:])
        d.update(kv)
        put("APEX_APPLICATION_PAGE_ITEMS", page, "ITEMS", **d)
        return iid

    item(3, "P3_EMPLOYEE_ID", 10, "Hidden", "Employee", ITEM_SOURCE="EMPLOYEE_ID",
         ITEM_SOURCE_TYPE="Database Column", ITEM_PROTECTION_LEVEL="Checksum Required - Session Level",
         ITEM_ELEMENT_WIDTH=None, ITEM_ELEMENT_MAX_LENGTH=None, ITEM_ELEMENT_HEIGHT=None)
    item(3, "P3_FIRST_NAME", 20, "Text Field", "Employee", LABEL="First Name", ITEM_SOURCE="FIRST_NAME",
         ITEM_SOURCE_TYPE="Database Column", ITEM_ELEMENT_MAX_LENGTH=40,
         ITEM_HELP_TEXT="Given name as written in the passport.")
    item(3, "P3_LAST_NAME", 30, "Text Field", "Employee", LABEL="Last Name", ITEM_SOURCE="LAST_NAME",
         ITEM_SOURCE_TYPE="Database Column", ITEM_ELEMENT_MAX_LENGTH=40, ITEM_LABEL_TEMPLATE="Required",
         SOURCE_POST_COMPUTATION="upper(substr(:P3_LAST_NAME, 1, 1)) || substr(:P3_LAST_NAME, 2)")
    item(3, "P3_EMAIL", 40, "Text Field", "Employee", LABEL="E-Mail", ITEM_SOURCE="EMAIL",
         ITEM_SOURCE_TYPE="Database Column", ITEM_ELEMENT_WIDTH=60, ITEM_ELEMENT_MAX_LENGTH=120,
         FORMAT_MASK=None, PRE_ELEMENT_TEXT="<span class=\"fa fa-envelope\"></span>")
    item(3, "P3_DEPARTMENT_ID", 50, "Select List", "Employee", LABEL="Department", ITEM_SOURCE="DEPARTMENT_ID",
         ITEM_SOURCE_TYPE="Database Column", LOV_NAMED_LOV="DEPARTMENTS",
         LOV_DEFINITION="select department_name d, department_id r\n  from hrm.departments\n order by 1",
         LOV_DISPLAY_NULL="Yes", LOV_NULL_TEXT="- Select -", LOV_NULL_VALUE=None)
    item(3, "P3_SALARY", 60, "Number Field", "Employee", LABEL="Salary", ITEM_SOURCE="SALARY",
         ITEM_SOURCE_TYPE="Database Column", ITEM_DATA_TYPE="NUMBER", FORMAT_MASK="FML999G999G990D00",
         READ_ONLY_CONDITION_TYPE="PL/SQL Expression",
         READ_ONLY_CONDITION_EXP1="not apex_authorization.is_authorized('HR_ADMIN')",
         CONDITION_TYPE="Item is NOT NULL", CONDITION_EXPRESSION1="P3_EMPLOYEE_ID")
    item(3, "P3_STATUS", 70, "Radio Group", "Employee", LABEL="Status", ITEM_SOURCE="STATUS",
         ITEM_SOURCE_TYPE="Database Column", LOV_NAMED_LOV="STATUS_LOV",
         LOV_DEFINITION="STATIC2:Active;A,On Leave;L,Terminated;T", ITEM_DEFAULT="A",
         ITEM_DEFAULT_TYPE="Static", LOV_COLUMNS="3",
         READ_ONLY_CONDITION_TYPE="Value of Item / Column in Expression 1 = Expression 2",
         READ_ONLY_CONDITION_EXP1="P3_STATUS", READ_ONLY_CONDITION_EXP2="T")
    item(3, "P3_HIRE_DATE", 80, "Date Picker", "Employee", LABEL="Hire Date", ITEM_SOURCE="HIRE_DATE",
         ITEM_SOURCE_TYPE="Database Column", ITEM_DATA_TYPE="DATE", FORMAT_MASK="DD.MM.YYYY")
    item(9999, "P9999_USERNAME", 10, "Text Field", "Sign In", LABEL="Username",
         POST_ELEMENT_TEXT="<!-- stored in a cookie -->", ITEM_ELEMENT_MAX_LENGTH=100)
    item(9999, "P9999_PASSWORD", 20, "Password", "Sign In", LABEL="Password", ITEM_ELEMENT_MAX_LENGTH=100,
         MAINTAIN_SESSION_STATE="Do Not Save State")

    # database-bound items of the form
    for name, col, label, seq in [("P3_EMPLOYEE_ID", "EMPLOYEE_ID", None, 10),
                                  ("P3_FIRST_NAME", "FIRST_NAME", "First Name", 20),
                                  ("P3_LAST_NAME", "LAST_NAME", "Last Name", 30),
                                  ("P3_EMAIL", "EMAIL", "E-Mail", 40),
                                  ("P3_DEPARTMENT_ID", "DEPARTMENT_ID", "Department", 50),
                                  ("P3_SALARY", "SALARY", "Salary", 60),
                                  ("P3_STATUS", "STATUS", "Status", 70),
                                  ("P3_HIRE_DATE", "HIRE_DATE", "Hire Date", 80)]:
        put("APEX_APPLICATION_PAGE_DB_ITEMS", 3, None, REGION="Employee", ITEM_NAME=name,
            DISPLAY_AS="Hidden" if label is None else "Text Field", DISPLAY_SEQUENCE=seq, ITEM_LABEL=label,
            DB_COLUMN_NAME=col, DB_TABLE_NAME="EMPLOYEES", ITEM_ID=items[name],
            IS_PRIMARY_KEY="Yes" if col == "EMPLOYEE_ID" else "No",
            HELP_TEXT="Shown on the badge -- keep it short" if col == "LAST_NAME" else None)

    # -- buttons
    buttons = {}

    def button(page, name, seq, region_name, label, **kv):
        bid = nid()
        buttons[name] = bid
        d = dict(BUTTON_ID=bid, BUTTON_NAME=name, BUTTON_SEQUENCE=seq, REGION=region_name,
                 REGION_ID=regions[(page, region_name)], LABEL=label, BUTTON_TEMPLATE="Text",
                 DISPLAY_POSITION="Region Template Position #CREATE#", ALIGNMENT="Right",
                 BUTTON_POSITION="Region Template Position #CREATE#", LAST_UPDATED_BY=UPD_BY,
                 LAST_UPDATED_ON="2026-11-18 15:45:30", COMPONENT_SIGNATURE=str(bid)[-9:])
        d.update(kv)
        put("APEX_APPLICATION_PAGE_BUTTONS", page, "BUTTONS", **d)

    button(3, "CANCEL", 10, "Employee", "Cancel", REDIRECT_URL="f?p=&APP_ID.:2:&SESSION.::&DEBUG.:::",
           DISPLAY_POSITION="Region Template Position #CLOSE#", BUTTON_POSITION="CLOSE")
    button(3, "DELETE", 20, "Employee", "Delete", DATABASE_ACTION="SQL DELETE action",
           CONDITION_TYPE="Item is NOT NULL", CONDITION_EXPRESSION1="P3_EMPLOYEE_ID",
           BUTTON_ATTRIBUTES="onclick=\"return confirm('Delete -- are you sure?');\"")
    button(3, "SAVE", 30, "Employee", "Apply Changes", DATABASE_ACTION="SQL UPDATE action",
           CONDITION_TYPE="Item is NOT NULL", CONDITION_EXPRESSION1="P3_EMPLOYEE_ID")
    button(3, "CREATE", 40, "Employee", "Create", DATABASE_ACTION="SQL INSERT action",
           CONDITION_TYPE="Item is NULL", CONDITION_EXPRESSION1="P3_EMPLOYEE_ID",
           IMAGE_NAME="#IMAGE_PREFIX#add.gif", IMAGE_ATTRIBUTES="alt=\"new\"")
    button(9999, "LOGIN", 10, "Sign In", "Sign In", BUTTON_TEMPLATE="Text (Hot)",
           DISPLAY_POSITION="Below Region Content", BUTTON_POSITION="NEXT")

    # -- processes
    def process(page, name, seq, point, typ, source, **kv):
        d = dict(PROCESS_ID=nid(), PROCESS_NAME=name, EXECUTION_SEQUENCE=seq, PROCESS_POINT=point,
                 PROCESS_TYPE=typ, PROCESS_SOURCE=source, RUN_PROCESS="Once Per Page Visit (default)",
                 LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 15:50:00")
        d["COMPONENT_SIGNATURE"] = str(d["PROCESS_ID"])[-9:]
        d.update(kv)
        put("APEX_APPLICATION_PAGE_PROC", page, "PROCESSES", **d)

    process(3, "Fetch Row from EMPLOYEES", 10, "On Load - After Header", "Automatic Row Fetch",
            "#OWNER#:EMPLOYEES:P3_EMPLOYEE_ID:EMPLOYEE_ID",
            PROCESS_ERROR_MESSAGE="Unable to fetch row.")
    process(3, "Process Row of EMPLOYEES", 20, "On Submit - After Computations and Validations", "PL/SQL Code",
            "begin\n"
            "  case :REQUEST\n"
            "    when 'CREATE' then\n"
            "      :P3_EMPLOYEE_ID := hrm.hrm_employee_api.hire_employee(\n"
            "        p_first_name => :P3_FIRST_NAME, p_last_name => :P3_LAST_NAME,\n"
            "        p_email => :P3_EMAIL, p_department_id => :P3_DEPARTMENT_ID, p_salary => :P3_SALARY);\n"
            "    when 'SAVE' then\n"
            "      -- only the fields HR may change\n"
            "      update hrm.employees\n"
            "         set first_name = :P3_FIRST_NAME, last_name = :P3_LAST_NAME, email = :P3_EMAIL,\n"
            "             department_id = :P3_DEPARTMENT_ID\n"
            "       where employee_id = :P3_EMPLOYEE_ID;\n"
            "    when 'DELETE' then\n"
            "      hrm.hrm_employee_api.terminate_employee(:P3_EMPLOYEE_ID, q'[deleted in ESS]');\n"
            "  end case;\n"
            "end;",
            PROCESS_ERROR_MESSAGE="Saving failed: #SQLERRM_TEXT#", SUCCESS_MESSAGE="Action Processed.",
            RETURN_KEY_INTO_ITEM_1="P3_EMPLOYEE_ID", CONDITION_TYPE="Request is contained in Expression 1",
            CONDITION_EXPRESSION1="CREATE,SAVE,DELETE",
            COMPONENT_COMMENT="Replaces the wizard-generated DML process; see ticket ESS-42")
    process(3, "Reset Page", 30, "On Submit - After Computations and Validations", "Clear Session State",
            None, WHEN_BUTTON_PRESSED="DELETE", WHEN_BUTTON_PRESSED_ID=buttons["DELETE"])
    process(9999, "Login", 10, "On Submit - After Computations and Validations", "PL/SQL Code",
            "apex_authentication.send_login_username_cookie (\n"
            "    p_username => lower(:P9999_USERNAME) );\n\n"
            "apex_authentication.login(\n"
            "    p_username => :P9999_USERNAME,\n"
            "    p_password => :P9999_PASSWORD );",
            WHEN_BUTTON_PRESSED="LOGIN", WHEN_BUTTON_PRESSED_ID=buttons["LOGIN"])

    # -- branches
    for page, seq, action, typ, point, cond, btn in [
            (3, 10, "f?p=&APP_ID.:2:&SESSION.&success_msg=#SUCCESS_MSG#", "Branch to Page or URL",
             "After Processing", None, None),
            (3, 20, "f?p=&APP_ID.:3:&SESSION.::&DEBUG.:3::", "Branch to Page", "After Processing",
             ":REQUEST = 'CREATE' and :P3_EMPLOYEE_ID is not null -- stay on the new row", "CREATE"),
            (9999, 10, "f?p=&APP_ID.:1:&SESSION.", "Branch to Page", "After Processing", None, None)]:
        put("APEX_APPLICATION_PAGE_BRANCHES", page, "BRANCHES", BRANCH_ID=nid(), BRANCH_ACTION=action,
            BRANCH_POINT=point, BRANCH_TYPE=typ, PROCESS_SEQUENCE=seq, WHEN_BUTTON_PRESSED=btn,
            CONDITION_TYPE="PL/SQL Expression" if cond else None, CONDITION_EXPRESSION1=cond,
            LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 15:52:00")

    # -- validations
    for seq, name, typ, exp1, exp2, text, item_name, cond in [
            (10, "P3_LAST_NAME not null", "Item is NOT NULL", "P3_LAST_NAME", None,
             "#LABEL# must have a value.", "P3_LAST_NAME", None),
            (20, "E-Mail format", "Item matches Regular Expression", "P3_EMAIL",
             "^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$", "Please enter a valid e-mail address.",
             "P3_EMAIL", None),
            (30, "Salary positive", "PL/SQL Expression", "nvl(:P3_SALARY, 1) > 0 -- zero is not allowed",
             None, "Salary must be greater than zero.", "P3_SALARY", "SAVE,CREATE")]:
        put("APEX_APPLICATION_PAGE_VAL", 3, "VALIDATIONS", VALIDATION_ID=nid(), VALIDATION_NAME=name,
            VALIDATION_SEQUENCE=seq, VALIDATION_TYPE=typ, VALIDATION_EXPRESSION1=exp1,
            VALIDATION_EXPRESSION2=exp2, VALIDATION_FAILURE_TEXT=text, ASSOCIATED_ITEM=item_name,
            ERROR_DISPLAY_LOCATION="Inline with Field and in Notification",
            CONDITION_TYPE="Request is contained in Expression 1" if cond else None,
            CONDITION_EXPRESSION1=cond, LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 15:55:00")

    # -- page computations
    for page, seq, item_name, point, typ, comp, cond in [
            (3, 10, "P3_HIRE_DATE", "Before Header", "Static Assignment", "&SYSDATE.", "P3_EMPLOYEE_ID"),
            (1, 10, "P1_ROWS", "Before Header", "SQL Query (return single value)",
             "select count(*) from hrm.employees where department_id = :G_USER_DEPT", None)]:
        put("APEX_APPLICATION_PAGE_COMP", page, "COMPUTATIONS", COMPUTATION_ID=nid(), ITEM_NAME=item_name,
            EXECUTION_SEQUENCE=seq, COMPUTATION_POINT=point, COMPUTATION_TYPE=typ, COMPUTATION=comp,
            CONDITION_TYPE="Item is NULL" if cond else None, CONDITION_EXPRESSION1=cond,
            ERROR_MESSAGE="Computation of " + item_name + " failed", LAST_UPDATED_BY=UPD_BY,
            LAST_UPDATED_ON="2026-11-18 15:56:00")

    # -- report columns of the classic report on page 4 and page 1
    def rpt_cols(page, region_name, cols):
        rid = regions[(page, region_name)]
        for seq, (alias, heading, align, hidden, link_url, link_text, ref) in enumerate(cols, 1):
            put("APEX_APPLICATION_PAGE_RPT_COLS", page, "REPORT_COLUMNS", REGION_NAME=region_name, REGION_ID=rid,
                REGION_REPORT_COLUMN_ID=nid(), COLUMN_ALIAS=alias, DISPLAY_SEQUENCE=seq, HEADING=heading,
                COLUMN_ALIGNMENT=align, HEADING_ALIGNMENT="center", COLUMN_IS_HIDDEN="Yes" if hidden else "No",
                SORTABLE_COLUMN="Yes", SUM_COLUMN="Yes" if alias == "HEADCOUNT" else "No",
                DEFAULT_SORT_SEQUENCE=seq if alias == "DEPARTMENT_NAME" else None,
                DEFAULT_SORT_DIRECTION="Ascending" if alias == "DEPARTMENT_NAME" else None,
                COLUMN_LINK_URL=link_url, COLUMN_LINK_TEXT=link_text, DISPLAY_AS="Standard Report Column",
                REFERENCE_SCHEMA=ref[0] if ref else None, REFERENCE_TABLE_NAME=ref[1] if ref else None,
                REFERENCE_COLUMN_NAME=ref[2] if ref else None, INCLUDE_IN_EXPORT="Yes",
                HTML_EXPRESSION="<b>#HEADCOUNT#</b>" if alias == "HEADCOUNT" else None,
                HIGHLIGHT_WORDS="&P4_SEARCH." if alias == "DEPARTMENT_NAME" else None,
                NAMED_LIST_OF_VALUES="SITES" if alias == "LOCATION_CODE" else None,
                PRINT_COLUMN_ALIGNMENT="left", LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 16:00:00",
                COLUMN_COMMENT="links to the team page -- page 2" if link_url else None)

    rpt_cols(4, "Departments", [
        ("DEPARTMENT_ID", "Id", "right", True, None, None, ("HRM", "DEPARTMENTS", "DEPARTMENT_ID")),
        ("DEPARTMENT_NAME", "Department", "left", False, "f?p=&APP_ID.:2:&SESSION.::NO::P2_DEPT:#DEPARTMENT_ID#",
         "#DEPARTMENT_NAME#", ("HRM", "DEPARTMENTS", "DEPARTMENT_NAME")),
        ("MANAGER", "Manager", "left", False, None, None, None),
        ("HEADCOUNT", "Headcount", "right", False, None, None, None),
        ("LOCATION_CODE", "Site", "center", False, None, None, ("HRM", "DEPARTMENTS", "LOCATION_CODE"))])
    rpt_cols(1, "My Team", [
        ("EMPLOYEE_ID", "Employee Id", "right", True, None, None, None),
        ("NAME", "Name", "left", False, "f?p=&APP_ID.:3:&SESSION.::NO::P3_EMPLOYEE_ID:#EMPLOYEE_ID#",
         "<span class=\"fa fa-user\"></span> #NAME#", None),
        ("EMAIL", "E-Mail", "left", False, "mailto:#EMAIL#", "#EMAIL#", None)])

    # -- interactive report on page 2
    put("APEX_APPLICATION_PAGE_IR", 2, None, INTERACTIVE_REPORT_ID=nid(), REGION_ID=regions[(2, "Employees")],
        REGION_NAME="Employees", NUMBER_OF_COLUMNS=7, NUMBER_OF_COLUMN_GROUPS=0, NUMBER_OF_SAVED_REPORTS=2,
        MAX_ROW_COUNT="1000000", MAX_ROW_COUNT_MESSAGE="The maximum row count for this report is #MAX_ROW_COUNT# rows.",
        NO_DATA_FOUND_MESSAGE="No employees found.", MAX_ROWS_PER_PAGE=None, SEARCH_BUTTON_LABEL="Go",
        PAGE_ITEMS_TO_SUBMIT="P2_STATUS", SQL_QUERY=
        "select employee_id, first_name, last_name, email, department_id, hire_date, status\n"
        "  from hrm.employees\n"
        " where (:P2_STATUS is null or status = :P2_STATUS) /* filter from the facet */",
        SHOW_NULLS_AS="-", PAGINATION_SCHEME="Row Ranges X to Y", PAGINATION_DISPLAY_POSITION="BOTTOM_RIGHT",
        SHOW_FINDER_DROP_DOWN="Yes", SHOW_DISPLAY_ROW_COUNT="No", SHOW_SEARCH_BAR="Yes",
        SHOW_SEARCH_TEXTBOX="Yes", SHOW_ACTIONS_MENU="Yes", SHOW_REPORTS_AS_TABS="Yes",
        SHOW_SELECT_COLUMNS="Yes", SHOW_FILTER="Yes", SHOW_SORT="Yes", SHOW_CONTROL_BREAK="Yes",
        SHOW_HIGHLIGHT="Yes", SHOW_COMPUTE="Yes", SHOW_AGGREGATE="Yes", SHOW_CHART="Yes",
        SHOW_FLASHBACK="No", SHOW_SAVE="Yes", SHOW_RESET="Yes", SHOW_DOWNLOAD="Yes", SHOW_HELP="Yes",
        DOWNLOAD_FORMATS="CSV:HTML:XLSX:PDF", FILENAME="employees", SEPARATOR=",", ENCLOSED_BY="\"",
        DETAIL_LINK_TYPE="Link to Custom Target",
        DETAIL_LINK_TARGET="f?p=&APP_ID.:3:&SESSION.::NO:RP:P3_EMPLOYEE_ID:#EMPLOYEE_ID#",
        DETAIL_LINK_TEXT="<span class=\"fa fa-edit\" aria-label=\"Edit\"></span>",
        DETAIL_LINK_CHECKSUM_TYPE="Application Level", ALIAS="EMPLOYEES_IR", MAX_QUERY_COST=None,
        CREATED_ON="2025-03-20 09:00:00", CREATED_BY=UPD_BY, UPDATED_ON="2026-11-18 16:05:00",
        UPDATED_BY=UPD_BY)

    # -- pages
    page_meta = {
        0: dict(PAGE_FUNCTION="Global Page", PAGE_GROUP=None),
        1: dict(PAGE_FUNCTION="Dashboard", PAGE_GROUP="Self Service",
                HELP_TEXT="The home page lists your team.\nUse the menu to open the directory."),
        2: dict(PAGE_FUNCTION="Interactive Report", PAGE_GROUP="Self Service", PAGE_ALIAS="EMPLOYEES"),
        3: dict(PAGE_FUNCTION="Form", PAGE_GROUP="Administration", PAGE_ALIAS="EMPLOYEE",
                PAGE_HTML_HEADER="<script>\n  // warn before leaving with unsaved changes -- see ESS-17\n"
                                 "  apex.page.warnOnUnsavedChanges();\n</script>",
                PAGE_HTML_ONLOAD="apex.item('P3_FIRST_NAME').setFocus();",
                ERROR_NOTIFICATION_TEXT="The employee could not be saved.",
                PAGE_ACCESS_PROTECTION="Arguments Must Have Checksum"),
        4: dict(PAGE_FUNCTION="Report", PAGE_GROUP="Administration", PAGE_ALIAS="DEPARTMENTS"),
        9999: dict(PAGE_FUNCTION="Login", PAGE_GROUP=None, PAGE_ALIAS="LOGIN",
                   PAGE_REQUIRES_AUTHENTICATION="Public"),
    }
    for page, title in PAGES.items():
        d = dict(PAGE_TITLE=title if page else None, MEDIA_TYPE=None, ALLOW_DUPLICATE_SUBMISSIONS="Yes",
                 INCLUDE_APEX_CSS_JS_YN="Yes", FOCUS_CURSOR="Do not focus cursor",
                 PAGE_TEMPLATE="Theme Default", PAGE_REQUIRES_AUTHENTICATION="Yes",
                 PAGE_ACCESS_PROTECTION="Unrestricted", CACHED="No", LAST_UPDATED_BY=UPD_BY,
                 LAST_UPDATED_ON="2026-11-18 16:10:00", CREATED_ON="2025-03-20 09:00:00", CREATED_BY=UPD_BY,
                 PAGE_MODE="Normal", COMPONENT_SIGNATURE=str(page))
        d.update(page_meta[page])
        if d.get("PAGE_GROUP"):
            d["PAGE_GROUP_ID"] = groups[d["PAGE_GROUP"]]
        d.update(counts[page])
        put("APEX_APPLICATION_PAGES", page, None, **d)

    # -- lists of values
    for lov, entries in [("STATUS_LOV", [("Active", "A"), ("On Leave", "L"), ("Terminated", "T")]),
                         ("SITES", [("Berlin", "BER"), ("Munich", "MUC"), ("Hamburg", "HAM"), ("Vienna", "VIE")])]:
        lov_id = nid()
        for seq, (disp, ret) in enumerate(entries, 1):
            put("APEX_APPLICATION_LOV_ENTRIES", None, None, LOV_ID=lov_id, LOV_ENTRY_ID=nid(),
                LIST_OF_VALUES_NAME=lov, DISPLAY_SEQUENCE=seq * 10, DISPLAY_VALUE=disp, RETURN_VALUE=ret,
                CONDITION_TYPE="PL/SQL Expression" if ret == "T" else None,
                CONDITION_EXPRESSION1="apex_authorization.is_authorized('HR_ADMIN')" if ret == "T" else None,
                COMPONENT_COMMENT="Vienna office opens 2027 -- keep hidden" if ret == "VIE" else None,
                BUILD_OPTION="Vienna" if ret == "VIE" else None,
                LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 16:12:00")

    # -- application computations
    for seq, item_name, point, typ, comp in [
            (10, "G_USER_DEPT", "After Authentication", "SQL Query (return single value)",
             "select department_id\n  from hrm.employees\n where upper(email) = upper(:APP_USER) -- login is the e-mail"),
            (20, "G_IS_MANAGER", "After Authentication", "PL/SQL Function Body",
             "declare\n  l_n pls_integer;\nbegin\n  select count(*) into l_n from hrm.departments\n"
             "   where manager_id = (select employee_id from hrm.employees where upper(email) = upper(:APP_USER));\n"
             "  return case when l_n > 0 then 'Y' else 'N' end;\nend;")]:
        put("APEX_APPLICATION_COMPUTATIONS", None, None, APPLICATION_COMPUTATION_ID=nid(),
            COMPUTATION_SEQUENCE=seq, COMPUTATION_ITEM=item_name, COMPUTATION_POINT=point, COMPUTATION_TYPE=typ,
            COMPUTATION=comp, ERROR_MESSAGE="Could not compute " + item_name, LAST_UPDATED_BY=UPD_BY,
            LAST_UPDATED_ON="2026-11-18 16:14:00")

    # -- breadcrumbs
    bc = nid()
    put("APEX_APPLICATION_BREADCRUMBS", None, None, BREADCRUMB_ID=bc, BREADCRUMB_NAME="Breadcrumb",
        BREADCRUMB_ENTRIES=4, LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 16:15:00")
    entries = {}
    for label, page, parent, url in [("Home", 1, None, "f?p=&APP_ID.:1:&SESSION."),
                                     ("Employees", 2, "Home", "f?p=&APP_ID.:2:&SESSION.::&DEBUG."),
                                     ("Employee", 3, "Employees", None),
                                     ("Departments", 4, "Home", None)]:
        eid = nid()
        entries[label] = eid
        put("APEX_APPLICATION_BC_ENTRIES", None, None, BREADCRUMB_ENTRY_ID=eid, BREADCRUMB_ID=bc,
            BREADCRUMB_NAME="Breadcrumb", PARENT_BREADCRUMB_ID=entries.get(parent), ENTRY_LABEL=label,
            ENTRY_LONG_LABEL="Employee details" if page == 3 else None, URL=url, DEFINED_FOR_PAGE=page,
            CURRENT_FOR_PAGES=str(page), DISPLAY_SEQUENCE=page * 10,
            CONDITION_TYPE="Current page != Expression 1" if page == 4 else None,
            CONDITION_EXPRESSION1="9999" if page == 4 else None,
            LAST_UPDATED_BY=UPD_BY, LAST_UPDATED_ON="2026-11-18 16:15:00")

    # -- the application itself
    total = {k: sum(c[k] for c in counts.values()) for k in counts[0]}
    put("APEX_APPLICATIONS", None, None, WORKSPACE_ID=2100455673009, ALIAS="ESS", OWNER="HRM",
        APPLICATION_GROUP="HR Apps", APPLICATION_GROUP_ID=7716402218, HOME_LINK="f?p=&APP_ID.:1:&SESSION.",
        PAGE_TEMPLATE="Standard", ERROR_PAGE_TEMPLATE="Theme Default", LOGGING="Yes",
        APPLICATION_PRIMARY_LANGUAGE="en", LANGUAGE_DERIVED_FROM="Application Primary Language",
        DATE_FORMAT="DD.MM.YYYY", IMAGE_PREFIX="/i/", AUTHENTICATION_SCHEME_TYPE="Oracle APEX Accounts",
        LOGIN_URL=None, LOGOUT_URL=None, LOGO_TYPE="Text", LOGO="ACME -- Employee Self Service",
        LOGO_ATTRIBUTES="style=\"font-weight:bold\"", PUBLIC_USER="APEX_PUBLIC_USER", PROXY_SERVER=None,
        MEDIA_TYPE="text/html", AUTHENTICATION_SCHEME="Application Express Accounts", VERSION="Release 2.4",
        AVAILABILITY_STATUS="Available with Developer Toolbar", UNAVAILABLE_TEXT=None, RESTRICT_TO_USER=None,
        DEBUGGING="Allowed", EXACT_SUBSTITUTIONS="Yes", BUILD_STATUS="Run and Develop", VPD=None,
        AUTHORIZATION_SCHEME="HR_EMPLOYEE", AUTHORIZATION_SCHEME_ID=nid(), LAST_UPDATED_BY=UPD_BY,
        LAST_UPDATED_ON="2026-11-18 16:20:00", CREATED_ON="2025-03-20 09:00:00", CREATED_BY=UPD_BY,
        THEME_NUMBER=42, GLOBAL_NOTIFICATION="Maintenance on Saturday 08:00-10:00 -- save your work.",
        SESSION_STATE_PROTECTION="Enabled", PAGES=len(PAGES), TABS=0, PARENT_TABS=0, APPLICATION_ITEMS=2,
        APPLICATION_PROCESSES=0, APPLICATION_COMPUTATIONS=2, SHORTCUTS=0, WEB_SERVICES=None, TREES=0,
        BUILD_OPTIONS=1, BREADCRUMBS=1, NAV_BAR_ENTRIES=1, LISTS=2, LISTS_OF_VALUES=2, THEMES=1,
        AUTHENTICATION_SCHEMES=1, AUTHORIZATION_SCHEMES=2, TRANSLATION_MESSAGES=0, INSTALLATION_SCRIPTS=0,
        CACHED_PAGES=0, CACHED_REGIONS=0, COMPATIBILITY_MODE="24.2")
    assert total["REGIONS"] > 0

    row("APEX_RELEASE", VERSION_NO="24.2.0", API_COMPATIBILITY="2024.11.30", PATCH_APPLIED="N")
