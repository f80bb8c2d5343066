"""PL/SQL source text of the demo schemas, as it would be stored by the server."""

import base64
import random

# (owner, type, name, text). Text starts with the unit header as Oracle keeps it
# (no CREATE OR REPLACE, no owner prefix).
SOURCES = []


def unit(owner, typ, name, text):
    SOURCES.append((owner, typ, name, text.strip("\n") + "\n"))


unit("HRM", "PACKAGE", "HRM_EMPLOYEE_API", r"""
package hrm_employee_api as
  /*
   * Employee maintenance for the HR core schema.
   * All changes of salary go through raise_salary so that the history table
   * and the audit trail stay complete.
   */
  c_status_active     constant varchar2(1) := 'A';
  c_status_leave      constant varchar2(1) := 'L';
  c_status_terminated constant varchar2(1) := 'T';

  e_salary_cap exception;
  pragma exception_init(e_salary_cap, -20010);

  -- Creates an employee and returns the new id.
  function hire_employee(p_first_name    in employees.first_name%type,
                         p_last_name     in employees.last_name%type,
                         p_email         in employees.email%type,
                         p_department_id in employees.department_id%type,
                         p_salary        in employees.salary%type) return employees.employee_id%type;

  procedure raise_salary(p_employee_id in employees.employee_id%type,
                         p_percent     in number);

  procedure terminate_employee(p_employee_id in employees.employee_id%type,
                               p_reason      in varchar2 default null);

  function full_name(p_employee_id in employees.employee_id%type) return varchar2;

  procedure recalc_bonus(p_year in pls_integer);
end hrm_employee_api;
""")

unit("HRM", "PACKAGE BODY", "HRM_EMPLOYEE_API", r"""
package body hrm_employee_api as

  g_max_raise_pct constant number := 25; -- board decision of 2024, see HR-1180

  procedure log_change(p_employee_id in number, p_text in varchar2) is
    pragma autonomous_transaction;
  begin
    insert into salary_history (employee_id, changed_on, changed_by, note)
    values (p_employee_id, sysdate, user, substr(p_text, 1, 400));
    commit;
  end log_change;

  function hire_employee(p_first_name    in employees.first_name%type,
                         p_last_name     in employees.last_name%type,
                         p_email         in employees.email%type,
                         p_department_id in employees.department_id%type,
                         p_salary        in employees.salary%type) return employees.employee_id%type is
    l_id employees.employee_id%type;
  begin
    insert into employees (employee_id, first_name, last_name, email, department_id, salary, status)
    values (employees_seq.nextval, p_first_name, p_last_name, lower(p_email), p_department_id,
            p_salary, c_status_active)
    returning employee_id into l_id;
    log_change(l_id, 'hired -- initial salary ' || to_char(p_salary));
    return l_id;
  end hire_employee;

  procedure raise_salary(p_employee_id in employees.employee_id%type,
                         p_percent     in number) is
    l_old employees.salary%type;
  begin
    if p_percent > g_max_raise_pct then
      raise_application_error(-20010, 'Raise above ' || g_max_raise_pct || '% needs approval');
    end if;
    /* lock the row first: two HR clerks may raise the same person
       at the same time -- the second one must wait */
    select salary into l_old from employees where employee_id = p_employee_id for update;
    update employees
       set salary = round(salary * (1 + p_percent / 100), 2)
     where employee_id = p_employee_id;
    log_change(p_employee_id, q'[raise of ]' || p_percent || q'[% (it's -- not a comment)]');
  end raise_salary;

  procedure terminate_employee(p_employee_id in employees.employee_id%type,
                               p_reason      in varchar2 default null) is
  begin
    update employees
       set status = c_status_terminated
     where employee_id = p_employee_id
       and status <> c_status_terminated;
    if sql%rowcount = 0 then
      raise no_data_found;
    end if;
    log_change(p_employee_id, nvl(p_reason, 'terminated'));
  end terminate_employee;

  function full_name(p_employee_id in employees.employee_id%type) return varchar2 is
    l_name varchar2(200);
  begin
    select first_name || ' ' || last_name
      into l_name
      from employees
     where employee_id = p_employee_id;
    return l_name;
  exception
    when no_data_found then
      return null; -- unknown id: callers show an empty cell
  end full_name;

  procedure recalc_bonus(p_year in pls_integer) is
  begin
    -- bonus points: one per full year of service, two for managers
    update employees e
       set e.bonus_points = trunc(months_between(to_date(p_year || '-12-31', 'YYYY-MM-DD'), e.hire_date) / 12)
                          * case when exists (select 1 from departments d where d.manager_id = e.employee_id)
                                 then 2 else 1 end
     where e.status = c_status_active;
  end recalc_bonus;

end hrm_employee_api;
""")

unit("HRM", "FUNCTION", "GET_DEPARTMENT_NAME", r"""
function get_department_name(p_department_id in number) return varchar2
  result_cache
is
  l_name departments.department_name%type;
begin
  select department_name into l_name from departments where department_id = p_department_id;
  return l_name;
exception
  when no_data_found then
    return '-- none --';
end get_department_name;
""")

unit("HRM", "PROCEDURE", "PURGE_SALARY_HISTORY", r"""
procedure purge_salary_history(p_keep_years in pls_integer default 7) is
  -- Deletes history rows older than the legal retention period.
  l_cutoff date := add_months(trunc(sysdate, 'YYYY'), -12 * p_keep_years);
begin
  delete from salary_history where changed_on < l_cutoff;
  dbms_output.put_line('purged ' || sql%rowcount || ' rows before ' || to_char(l_cutoff, 'DD.MM.YYYY'));
end purge_salary_history;
""")

unit("HRM", "TYPE", "T_ADDRESS", r"""
type t_address
  as object (
    street      varchar2(100),
    postal_code varchar2(10),
    city        varchar2(60),
    country     varchar2(2),
    member function label return varchar2,
    static function parse(p_text in varchar2) return t_address
  ) not final;
""")

unit("HRM", "TYPE BODY", "T_ADDRESS", r"""
type body t_address as
  member function label return varchar2 is
  begin
    -- one line, as printed on the badge
    return street || ', ' || postal_code || ' ' || city || ' (' || country || ')';
  end label;

  static function parse(p_text in varchar2) return t_address is
  begin
    return t_address(regexp_substr(p_text, '[^,]+', 1, 1),
                     regexp_substr(p_text, '\d{4,5}'),
                     trim(regexp_substr(p_text, '[^,]+', 1, 3)),
                     'DE');
  end parse;
end;
""")

unit("HRM", "TYPE", "T_ID_LIST", r"""
type t_id_list as table of number;
""")

unit("HRM", "TRIGGER", "EMPLOYEES_BIU", r"""
trigger employees_biu
  before insert or update of salary, status on employees
  for each row
declare
  l_cap number := 250000;
begin
  if inserting and :new.hire_date is null then
    :new.hire_date := trunc(sysdate);
  end if;
  /* salary cap check --
     applies to every row, also to bulk loads */
  if :new.salary > l_cap then
    raise_application_error(-20010, 'Salary above cap of ' || l_cap);
  end if;
  if updating('STATUS') and :old.status = 'T' then
    raise_application_error(-20011, 'A terminated employee cannot be reactivated -- hire again');
  end if;
end;
""")

unit("HRM", "TRIGGER", "HRM_DDL_AUDIT", r"""
trigger hrm_ddl_audit
  after ddl on schema
begin
  insert into ddl_audit (event, object_type, object_name, done_by, done_on)
  values (ora_sysevent, ora_dict_obj_type, ora_dict_obj_name, sys_context('USERENV', 'OS_USER'), sysdate);
end;
""")

unit("SALES", "PACKAGE", "SALES_ORDER_PKG", r"""
package sales_order_pkg
  authid definer
is
  -- Order life cycle: NEW -> PAID -> SHIPPED, or CANCELLED from NEW/PAID.
  subtype t_status is varchar2(10);

  procedure place_order(p_customer_id in number, p_lines in t_order_lines, p_order_id out number);
  procedure mark_paid(p_order_id in number);
  procedure ship(p_order_id in number);
  procedure cancel(p_order_id in number, p_reason in varchar2);
  function order_total(p_order_id in number) return number deterministic;
  procedure refresh_stats;
end sales_order_pkg;
""")

unit("SALES", "PACKAGE BODY", "SALES_ORDER_PKG", r"""
package body sales_order_pkg is

  procedure set_status(p_order_id in number, p_from in varchar2, p_to in t_status) is
  begin
    update orders
       set status = p_to, status_changed = systimestamp
     where order_id = p_order_id
       and instr(p_from, '|' || status || '|') > 0;
    if sql%rowcount = 0 then
      raise_application_error(-20100, 'Order ' || p_order_id || ' is not in state ' || p_from);
    end if;
  end set_status;

  procedure place_order(p_customer_id in number, p_lines in t_order_lines, p_order_id out number) is
  begin
    insert into orders (order_id, customer_id, order_date, status)
    values (orders_seq.nextval, p_customer_id, sysdate, 'NEW')
    returning order_id into p_order_id;

    for i in 1 .. p_lines.count loop
      insert into order_items (order_id, line_no, product_id, quantity, unit_price)
      values (p_order_id, i, p_lines(i).product_id, p_lines(i).quantity, p_lines(i).unit_price);
    end loop;
  end place_order;

  procedure mark_paid(p_order_id in number) is
  begin
    set_status(p_order_id, '|NEW|', 'PAID');
  end mark_paid;

  procedure ship(p_order_id in number) is
  begin
    set_status(p_order_id, '|PAID|', 'SHIPPED');
  end ship;

  procedure cancel(p_order_id in number, p_reason in varchar2) is
  begin
    set_status(p_order_id, '|NEW|PAID|', 'CANCELLED');
    insert into order_notes (order_id, note)
    values (p_order_id, q'{Cancelled: }' || p_reason); -- reason comes from the UI
  end cancel;

  function order_total(p_order_id in number) return number deterministic is
    l_total number;
  begin
    select nvl(sum(quantity * unit_price), 0)
      into l_total
      from order_items
     where order_id = p_order_id;
    return l_total;
  end order_total;

  procedure refresh_stats is
  begin
    dbms_mview.refresh('MV_MONTHLY_SALES', method => '?');
    dbms_stats.gather_table_stats(ownname => 'SALES', tabname => 'ORDERS');
  end refresh_stats;

end sales_order_pkg;
""")

unit("SALES", "FUNCTION", "CALC_DISCOUNT", r"""
function calc_discount(p_customer_id in number, p_amount in number) return number is
  l_segment customers.segment%type;
begin
  select segment into l_segment from customers where customer_id = p_customer_id;
  return case l_segment
           when 'GOLD'   then round(p_amount * 0.10, 2)
           when 'SILVER' then round(p_amount * 0.05, 2)
           else 0 -- 'BRONZE' and new customers
         end;
end calc_discount;
""")

unit("SALES", "PROCEDURE", "ARCHIVE_ORDERS", r"""
procedure archive_orders(p_before in date) as
  cursor c_old is
    select order_id from orders where order_date < p_before and status in ('SHIPPED', 'CANCELLED');
  l_count pls_integer := 0;
begin
  for r in c_old loop
    insert into orders_archive select * from orders where order_id = r.order_id;
    delete from orders where order_id = r.order_id;
    l_count := l_count + 1;
    if mod(l_count, 1000) = 0 then
      commit; -- keep undo small
    end if;
  end loop;
  commit;
  ops.log_message('SALES', 'archived ' || l_count || ' orders; url=http://intranet/sales--archive');
end archive_orders;
""")

unit("SALES", "TYPE", "T_ORDER_LINE", r"""
type t_order_line as object (
  product_id number(8),
  quantity   number(6),
  unit_price number(10,2),
  constructor function t_order_line(p_product_id number, p_quantity number) return self as result
);
""")

unit("SALES", "TYPE BODY", "T_ORDER_LINE", r"""
type body t_order_line is
  constructor function t_order_line(p_product_id number, p_quantity number) return self as result is
  begin
    self.product_id := p_product_id;
    self.quantity   := p_quantity;
    select list_price into self.unit_price from products where product_id = p_product_id;
    return;
  end;
end;
""")

unit("SALES", "TYPE", "T_ORDER_LINES", r"""
type t_order_lines as table of t_order_line;
""")

unit("SALES", "TRIGGER", "ORDERS_BI", r"""
trigger orders_bi
  before insert on orders
  for each row
  when (new.order_id is null)
begin
  :new.order_id := orders_seq.nextval;
  :new.created_by := coalesce(sys_context('APEX$SESSION', 'APP_USER'), user);
end;
""")

unit("OPS", "PROCEDURE", "LOG_MESSAGE", r"""
procedure log_message(p_source in varchar2, p_text in varchar2, p_level in pls_integer default 3) is
  pragma autonomous_transaction;
begin
  insert into app_log (log_id, logged_at, source, log_level, text)
  values (app_log_seq.nextval, systimestamp, upper(p_source), p_level, substr(p_text, 1, 4000));
  commit;
exception
  when others then
    rollback; -- logging must never break the caller
end log_message;
""")

unit("OPS", "PACKAGE", "CRYPTO_UTIL", r"""
package crypto_util as
  -- Hashing helpers; the body is delivered wrapped by the vendor.
  function sha256_hex(p_text in varchar2) return varchar2;
  function mask_iban(p_iban in varchar2) return varchar2;
end crypto_util;
""")


def _wrapped(name, kind):
    """A wrapped body: header line, then the encoded payload as the server keeps it."""
    rnd = random.Random(name)
    payload = base64.b64encode(bytes(rnd.randrange(256) for _ in range(900))).decode()
    lines = [payload[i:i + 72] for i in range(0, len(payload), 72)]
    head = "%s %s wrapped \na000000\n1f\nabcd\nabcd\nabcd\nabcd\nabcd\nabcd\nabcd\nabcd\nabcd\nabcd\n" \
           "abcd\nabcd\nabcd\nabcd\nabcd\nb\n2c9 1f0\n" % (kind, name.lower())
    # the server stores a wrapped unit as a few long rows full of line feeds
    first = head + "\n".join(lines[:6]) + "\n"
    second = "\n".join(lines[6:]) + "\n\n"
    return [first, second]


WRAPPED = [("OPS", "PACKAGE BODY", "CRYPTO_UTIL", _wrapped("CRYPTO_UTIL", "package body")),
           ("OPS", "FUNCTION", "LICENSE_KEY_VALID", _wrapped("LICENSE_KEY_VALID", "function"))]

unit("HRM", "FUNCTION", "EMP_VPD_PREDICATE", r"""
function emp_vpd_predicate(p_schema in varchar2, p_object in varchar2) return varchar2 is
begin
  -- HR clerks see their own department only; the schema owner sees all
  if sys_context('USERENV', 'SESSION_USER') = p_schema then
    return null;
  end if;
  return 'department_id = sys_context(''HRM_CTX'', ''DEPT_ID'')';
end emp_vpd_predicate;
""")

unit("SYS", "PACKAGE", "DBMS_OUTPUT", r"""
package dbms_output authid current_user as
  -- Minimal stand-in of the server package: buffered text output.
  procedure enable(buffer_size in integer default 20000);
  procedure disable;
  procedure put(a varchar2);
  procedure put_line(a varchar2);
  procedure new_line;
end;
""")

unit("OPS", "PROCEDURE", "Sync$Ledger#Daily", r"""
procedure "Sync$Ledger#Daily"(p_day in date default trunc(sysdate) - 1) is
  -- quoted name kept from the old ledger tool; callers write "Sync$Ledger#Daily"
  l_rows pls_integer;
begin
  merge into ops.app_log l
  using (select p_day as d from dual) s
     on (l.source = 'LEDGER' and trunc(l.logged_at) = s.d)
   when not matched then
        insert (log_id, logged_at, source, log_level, text)
        values (app_log_seq.nextval, systimestamp, 'LEDGER', 4, 'sync of ' || to_char(s.d, 'YYYY-MM-DD') || ' -- ok');
  l_rows := sql%rowcount;
  log_message('LEDGER', q'<rows merged: >' || l_rows);
end "Sync$Ledger#Daily";
""")
